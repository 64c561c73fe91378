// Tiles: the eight codes against hand-drawn rasters, placement in the owner's box, tint and clamping.
#include "DrawContext.h"
#include "FrameProbe.h"
#include "SoftwareRenderer.h"
#include "TQTile.h"
#include "Texture.h"

#include <gtest/gtest.h>

namespace {
// RGBA colours for the letters 'a' to 'f': red, green, blue, yellow, cyan, magenta.
const std::vector<uint32_t> kPalette = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff, 0x00ffffff, 0xff00ffff};

struct TQTileTest : ::testing::Test {
    void SetUp() override
    {
        SoftwareRenderer::shared()->setFrameSize(12, 10);
        DrawContext::setNodeTransform(AffineTransform::identity());
        // Two wide and three high with six different colours, so that no two of the eight codes
        // can give the same raster.
        texture = textureFromRows({"ab", "cd", "ef"}, kPalette);
        texture->setAliasTexParameters();
        tile = new TQTile();
        tile->setTexture(texture);
        tile->setTextureRect(Rect(0, 0, 2, 3));
    }
    void TearDown() override
    {
        // The fixture owns a reference to both; the tile goes first, while the texture it draws
        // from still exists.
        tile->release();
        texture->release();
        SoftwareRenderer::purgeShared();
    }
    Texture* texture = nullptr;
    TQTile* tile = nullptr;
};
} // namespace

TEST_F(TQTileTest, EachCodeDrawsItsRaster)
{
    struct Case {
        unsigned int code;
        std::vector<std::string> rows;
    };
    // Codes 4 to 7 turn the picture, so 2 x 3 becomes 3 x 2. Code 6 is the plain quarter turn to
    // the left: its top row "bdf" is the right column read downwards. Mirroring that sideways
    // gives 4, upside down gives 7, and both give 5.
    const Case cases[] = {
        {0, {"ab", "cd", "ef"}},   {1, {"ef", "cd", "ab"}},   {2, {"ba", "dc", "fe"}},   {3, {"fe", "dc", "ba"}},
        {4, {"fdb", "eca"}},       {5, {"eca", "fdb"}},       {6, {"bdf", "ace"}},       {7, {"ace", "bdf"}},
    };
    for (const Case& c : cases) {
        SoftwareRenderer::shared()->clear(Color4B(0, 0, 0, 255));
        tile->setTransform(c.code);
        // Asked for after the code is set, since a turn swaps width and height. A box of just this
        // size puts the raster at the frame's origin.
        Size drawn = tile->drawnSize();
        tile->setContentSize(drawn);
        tile->draw();
        int w = static_cast<int>(drawn.width), h = static_cast<int>(drawn.height);
        EXPECT_EQ(frameRows(0, 0, w, h, kPalette), c.rows) << "code " << c.code;
        EXPECT_EQ(framePixel(w, 0), 0x000000ffu) << "code " << c.code;
        EXPECT_EQ(framePixel(0, h), 0x000000ffu) << "code " << c.code;
    }
}

TEST_F(TQTileTest, PositionIsAnOffsetFromTheBoxTopLeftWithYDownwards)
{
    // The top edge lies at 8 - 1 = 7 and the tile is 3 x 2 = 6 high, so it fills y 1 to 6, and x 3
    // to 6.
    tile->setContentSize(Size(10, 8));
    tile->setPosition(Point(3, 1));
    tile->setScale(Point(2, 2));
    tile->draw();
    // 4 x 6 pixels whose top-left lies 3 right of and 1 below the box's top-left (y 8).
    EXPECT_EQ(frameRows(3, 1, 4, 6, kPalette),
              (std::vector<std::string>{"aabb", "aabb", "ccdd", "ccdd", "eeff", "eeff"}));
    EXPECT_EQ(framePixel(2, 4), 0x000000ffu);
    EXPECT_EQ(framePixel(3, 7), 0x000000ffu);
    // A code that flips y measures the offset from the box's bottom.
    SoftwareRenderer::shared()->clear(Color4B(0, 0, 0, 255));
    // One pixel above the bottom is y 1 again, because 1 + 6 + 1 is the height of the box. The
    // block stays where it was and only its rows change order.
    tile->setTransform(1);
    tile->draw();
    EXPECT_EQ(frameRows(3, 1, 4, 6, kPalette), (std::vector<std::string>{"eeff", "eeff", "ccdd", "ccdd", "aabb", "aabb"}));
}

TEST_F(TQTileTest, ColourTintsAndOpacityBlends)
{
    SoftwareRenderer::shared()->clear(Color4B(0, 0, 255, 255));
    tile->setContentSize(Size(2, 3));
    tile->setColor(Color4B(255, 255, 255, 128));
    // Red is 255 * 128 / 255 = 0x80, and the blue beneath keeps 127 parts of 255, 0x7f. Row 2 is
    // the top one, so the pixel is 'a'.
    tile->draw();
    // red at half opacity over blue
    EXPECT_EQ(framePixel(0, 2), 0x80007fffu);
    SoftwareRenderer::shared()->clear(Color4B(0, 0, 0, 255));
    tile->setColor(Color4B(128, 128, 128, 255));
    tile->draw();
    EXPECT_EQ(framePixel(1, 1), 0x808000ffu); // yellow 'd' at half brightness
}

TEST_F(TQTileTest, LinearSamplingOfASubRectangleStaysInsideIt)
{
    // Linear sampling would mix in the neighbours of 'd' along the edges of the enlarged pixel, so
    // plain yellow everywhere shows that sampling is held inside the rectangle.
    texture->setAntiAliasTexParameters();
    tile->setTextureRect(Rect(1, 1, 1, 1)); // 'd' alone
    tile->setScale(Point(4, 4));
    tile->setContentSize(Size(4, 4));
    tile->draw();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(framePixel(x, y), kPalette[3]) << x << "," << y;
}

TEST(TQTileCodes, FlagsOfTheCodes)
{
    for (unsigned int code = 0; code < 8; ++code) {
        EXPECT_EQ(TQTile::isTurned(code), code >= 4) << code;
        EXPECT_EQ(TQTile::flipsY(code), code % 2 == 1) << code;
        // For the turned codes the second bit works the other way round: 2 and 3 mirror, but so do
        // 4 and 5, not 6 and 7. This agrees with the rasters, where 6 is the unmirrored turn.
        EXPECT_EQ(TQTile::flipsX(code), code == 2 || code == 3 || code == 4 || code == 5) << code;
    }
}
