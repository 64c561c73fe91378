// Off-screen drawing and saving the whole buffer or a part of it.
#include "AutoreleasePool.h"
#include "FrameProbe.h"
#include "Image.h"
#include "RenderTexture.h"
#include "SoftwareRenderer.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Gives each test an 8 by 8 software frame and its own resource folders. Tests read a target's
// pixels from memory, or load a saved file back to compare size and colour.
struct RenderTextureTest : ::testing::Test {
    void SetUp() override { SoftwareRenderer::shared()->setFrameSize(8, 8); }
    void TearDown() override
    {
        // Renderer and pooled objects are process-wide, so both are emptied here to keep one
        // test's leftovers out of the next.
        SoftwareRenderer::purgeShared();
        AutoreleasePool::shared().drain();
    }
    Image load(const std::string& path)
    {
        Image image;
        std::string bytes = readWholeFile(path);
        image.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng);
        return image;
    }
    TempResourceRoots roots;
};
const Color4B kRed(255, 0, 0, 255);
} // namespace

TEST_F(RenderTextureTest, DrawingBetweenBeginAndEndLandsInTheTextureOnly)
{
    RenderTexture* target = RenderTexture::create(6, 4, Texture::PixelFormatRGBA8888);
    ASSERT_NE(target, nullptr);
    target->begin();
    // Covers columns and rows 0 and 1, so pixel (1, 1) is inside and (3, 1) outside.
    Point square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    SoftwareRenderer::shared()->fillPolygon(square, 4, kRed);
    target->end();
    EXPECT_EQ(pixelAt(target->image(), 1, 1), 0xff0000ffu);
    EXPECT_EQ(pixelAt(target->image(), 3, 1), 0u); // cleared to transparent
    EXPECT_EQ(framePixel(1, 1), 0x000000ffu);

    ASSERT_TRUE(target->saveToFile("shot.png"));
    Image whole = load(roots.storeDir() + "shot.png");
    EXPECT_EQ(whole.getWidth(), 6);
    EXPECT_EQ(whole.getHeight(), 4);
    // An absolute path is accepted when it lies in the store folder. The part starts at column 1:
    // its column 0 is still red, its column 1 is texture column 2 and clear.
    ASSERT_TRUE(target->saveToFile(roots.storeDir() + "part.png", 1, 0, 3, 3));
    Image part = load(roots.storeDir() + "part.png");
    ASSERT_EQ(part.getWidth(), 3);
    ASSERT_EQ(part.getHeight(), 3);
    EXPECT_EQ(pixelAt(part, 0, 0), 0xff0000ffu);
    EXPECT_EQ(pixelAt(part, 1, 0), 0u);
}

TEST_F(RenderTextureTest, ClearColourChannelsAreHeldToTheirRangeAndNanIsZero)
{
    RenderTexture* target = RenderTexture::create(2, 2, Texture::PixelFormatRGBA8888);
    ASSERT_NE(target, nullptr);
    // NaN becomes 0, 7 is held to 1 (0xff), -3 to 0, and 0.5 gives 127.5, rounded up to 0x80.
    target->clear(std::numeric_limits<float>::quiet_NaN(), 7.0f, -3.0f, 0.5f);
    EXPECT_EQ(pixelAt(target->image(), 1, 1), 0x00ff0080u);
}

TEST_F(RenderTextureTest, RefusedNamesAndEmptyPartsWriteNothing)
{
    RenderTexture* target = RenderTexture::create(4, 4);
    ASSERT_NE(target, nullptr);
    TempDir outside;
    EXPECT_FALSE(target->saveToFile("../escape.png"));
    EXPECT_FALSE(target->saveToFile(outside.file("x.png")));
    EXPECT_FALSE(target->saveToFile(""));
    // Starts beyond the 4 by 4 texture, so no pixel is left to save.
    EXPECT_FALSE(target->saveToFile("p.png", 10, 10, 2, 2));
    EXPECT_FALSE(target->saveToFile("p.png", 0, 0, -1, 2));
    EXPECT_EQ(readWholeFile(roots.storeDir() + "p.png"), "");
    EXPECT_EQ(RenderTexture::create(0, 4), nullptr);
    EXPECT_EQ(RenderTexture::create(4, 4, 7), nullptr);
}
