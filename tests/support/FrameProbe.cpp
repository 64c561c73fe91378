// Drawing-test helpers over the shared renderer's frame.
#include "FrameProbe.h"

#include "Image.h"
#include "SoftwareRenderer.h"
#include "Texture.h"

// Converts between pixels and packed 0xRRGGBBAA values, and between those and rows of palette
// letters. Reads go through pixelAt, which flips y because image rows are stored top first;
// textureFromRows writes rows in that stored order and needs no flip. A point outside the image
// reads as 0, the same as transparent black.
uint32_t pixelAt(const Image& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return 0;
    const uint8_t* p = image.pixelAt(x, image.getHeight() - 1 - y);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t framePixel(int x, int y) { return pixelAt(SoftwareRenderer::shared()->frame(), x, y); }

Texture* textureFromRows(const std::vector<std::string>& rows, const std::vector<uint32_t>& palette)
{
    int height = static_cast<int>(rows.size());
    // The first row sets the width, so no other row may be shorter.
    int width = height ? static_cast<int>(rows[0].size()) : 0;
    Image image(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            // 'c' picks entry 2; a character outside the palette makes at() throw.
            uint32_t c = palette.at(static_cast<size_t>(rows[row][x] - 'a'));
            uint8_t* p = image.pixelAt(x, row);
            p[0] = static_cast<uint8_t>(c >> 24);
            p[1] = static_cast<uint8_t>(c >> 16);
            p[2] = static_cast<uint8_t>(c >> 8);
            p[3] = static_cast<uint8_t>(c);
        }
    auto* texture = new Texture();
    texture->initWithImage(&image);
    return texture;
}

std::vector<std::string> frameRows(int x, int y, int width, int height, const std::vector<uint32_t>& palette)
{
    std::vector<std::string> rows;
    for (int r = height - 1; r >= 0; --r) {
        std::string row;
        for (int c = 0; c < width; ++c) {
            uint32_t pixel = framePixel(x + c, y + r);
            char letter = '.';
            // The search runs to the end, so of two equal palette colours the later letter is
            // shown.
            for (size_t i = 0; i < palette.size(); ++i)
                if (palette[i] == pixel)
                    letter = static_cast<char>('a' + i);
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}
