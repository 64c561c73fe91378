// Texture storage and reloading.
#include "Texture.h"

#include "Director.h"
#include "Image.h"
#include "TextRenderer.h"

#include <cstring>

namespace {
// Fills a texture's pixel store from an image, raw bytes, a file or rendered text. Each of these
// routes ends in initWithPixels, which checks the size, takes the buffer over and stamps the
// content scale in force at that moment. A route that fails before then leaves the texture as it
// was.
float currentContentScale() { return Director::sharedDirector()->getContentScaleFactor(); }
} // namespace

bool Texture::initWithImage(const Image* image)
{
    if (!image || image->isEmpty())
        return false;
    return initWithData(image->pixels().data(), image->getWidth(), image->getHeight());
}

bool Texture::initWithData(const void* rgba, int pixelsWide, int pixelsHigh)
{
    size_t bytes = Image::byteCount(pixelsWide, pixelsHigh, 4);
    if (!rgba || bytes == 0)
        return false;
    const auto* begin = static_cast<const uint8_t*>(rgba);
    return initWithPixels(std::vector<uint8_t>(begin, begin + bytes), pixelsWide, pixelsHigh);
}

bool Texture::initWithPixels(std::vector<uint8_t>&& rgba, int pixelsWide, int pixelsHigh)
{
    size_t bytes = Image::byteCount(pixelsWide, pixelsHigh, 4);
    if (bytes == 0 || rgba.size() != bytes)
        return false;
    m_pixels = std::move(rgba);
    m_width = pixelsWide;
    m_height = pixelsHigh;
    // Read on every fill, so a reload can change the size in points: 200 pixels measure 100 points
    // at scale 2.
    m_contentScale = currentContentScale();
    return true;
}

Size Texture::getContentSize() const
{
    return Size(static_cast<float>(m_width) / m_contentScale, static_cast<float>(m_height) / m_contentScale);
}

bool Texture::reload()
{
    // Without a source path there is nothing to read again, so the pixels stay and this counts as
    // success.
    if (m_sourcePath.empty())
        return true;
    Image image;
    if (!image.initWithImageFile(m_sourcePath))
        return false;
    return initWithImage(&image);
}

bool Texture::initWithString(const std::string& text, const std::string& fontName, float fontSize)
{
    Image image;
    if (!TextRenderer::render(text, fontName, fontSize, &image, nullptr))
        return false;
    return initWithImage(&image);
}

bool Texture::updateRegion(int x, int row, int width, int height, const uint8_t* rgba)
{
    // Subtracting from the texture's size avoids the overflow that x + width could cause.
    if (!rgba || x < 0 || row < 0 || width <= 0 || height <= 0 || x > m_width - width || row > m_height - height)
        return false;
    for (int r = 0; r < height; ++r)
        std::memcpy(&m_pixels[(static_cast<size_t>(row + r) * m_width + x) * 4], rgba + static_cast<size_t>(r) * width * 4,
                    static_cast<size_t>(width) * 4);
    return true;
}
