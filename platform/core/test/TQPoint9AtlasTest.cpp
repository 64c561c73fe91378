// Nine-patch frames: layout files, unscaled corners at any size, colour, and refusals.
#include "AutoreleasePool.h"
#include "DrawContext.h"
#include "FrameProbe.h"
#include "SoftwareRenderer.h"
#include "TQPoint9Atlas.h"
#include "TempResourceRoots.h"
#include "TextureAtlas.h"
#include "TextureCache.h"
#include "Texture.h"

#include <gtest/gtest.h>

namespace {
// Colours are written as RGBA, and a letter is an index counted from 'a': red, green, blue,
// yellow, grey, white.
const std::vector<uint32_t> kPalette = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff, 0x808080ff, 0xffffffff};
// Each corner is a 2 x 2 block of its own colour, the edges are 'e' and the centre is 'f', so a
// piece drawn in the wrong place or at the wrong size changes the letters read back.
const std::vector<std::string> kPicture = {"aaeebb", "aaeebb", "eeffee", "eeffee", "cceedd", "cceedd"};

struct TQPoint9AtlasTest : ::testing::Test {
    void SetUp() override
    {
        roots.writePng("kernal/9Atlas0.png", 6, 6, [](int x, int y) {
            return kPalette[static_cast<size_t>(kPicture[static_cast<size_t>(y)][static_cast<size_t>(x)] - 'a')];
        });
        roots.writeResource("kernal/9Atlas0.txt", "# test frame\nleft = 2\nright = 2\ntop = 2\nbottom = 2\n");
        // Larger than the biggest frame drawn, 20 x 14, so that the pixels just outside it can be
        // checked too.
        SoftwareRenderer::shared()->setFrameSize(24, 16);
        DrawContext::setNodeTransform(AffineTransform::identity());
    }
    void TearDown() override
    {
        TextureCache::purgeSharedTextureCache();
        SoftwareRenderer::purgeShared();
        AutoreleasePool::shared().drain();
    }
    TempResourceRoots roots;
};
} // namespace

TEST_F(TQPoint9AtlasTest, CornersKeepTheirSizeAndTheMiddleStretches)
{
    TQPoint9Atlas frame;
    ASSERT_TRUE(frame.initWithFile("kernal/9Atlas0.png", "kernal/9Atlas0.txt"));
    // Nearest sampling keeps the stretched pixels at exact palette colours; blended ones would
    // match no letter.
    frame.atlas()->getTexture()->setAliasTexParameters();
    for (Size size : {Size(6, 6), Size(10, 8), Size(20, 14)}) {
        SoftwareRenderer::shared()->clear(Color4B(0, 0, 0, 255));
        // The rectangle's y is its top edge and y grows upwards, so Rect(0, 8, 10, 8) covers y
        // from 0 to 8.
        frame.setRect(Rect(0, size.height, size.width, size.height));
        frame.draw();
        int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        std::vector<std::string> rows = frameRows(0, 0, w, h, kPalette);
        // The corners take 2 + 2 pixels and the edge fills the rest: width 10 gives "aa", six 'e'
        // and "bb". At 6 x 6 nothing is stretched.
        std::string top = "aa" + std::string(static_cast<size_t>(w - 4), 'e') + "bb";
        std::string middle = "ee" + std::string(static_cast<size_t>(w - 4), 'f') + "ee";
        std::string bottom = "cc" + std::string(static_cast<size_t>(w - 4), 'e') + "dd";
        std::vector<std::string> expected;
        expected.insert(expected.end(), 2, top);
        expected.insert(expected.end(), static_cast<size_t>(h - 4), middle);
        expected.insert(expected.end(), 2, bottom);
        EXPECT_EQ(rows, expected) << size.width << "x" << size.height;
        // The first pixels right of and above the frame must still have the clear colour, so
        // nothing is drawn beyond the rectangle.
        EXPECT_EQ(framePixel(w, 0), 0x000000ffu);
        EXPECT_EQ(framePixel(0, h), 0x000000ffu);
    }
}

TEST_F(TQPoint9AtlasTest, ColourTintsEveryPiece)
{
    TQPoint9Atlas frame;
    ASSERT_TRUE(frame.initWithFile("kernal/9Atlas0.png", "kernal/9Atlas0.txt"));
    frame.setRect(Rect(0, 8, 8, 8));
    frame.setColor(Color4B(255, 0, 0, 255));
    // The tint multiplies channel by channel. In an 8 x 8 frame the centre covers 2 to 5 on both
    // axes, so (4, 4) is a white pixel.
    frame.draw();
    EXPECT_EQ(framePixel(0, 7), 0xff0000ffu);  // red corner stays red
    EXPECT_EQ(framePixel(7, 7), 0x000000ffu);  // green corner loses its green
    EXPECT_EQ(framePixel(4, 4), 0xff0000ffu);  // white centre turns red
}

TEST_F(TQPoint9AtlasTest, LayoutsThatCannotBeReadOrDoNotFitAreRefused)
{
    // Each layout is wrong in one respect. "too wide" needs 4 + 3 = 7 columns of a picture that
    // has 6; "unknown key" is complete and is refused only for its extra line. In 32 bits
    // 2147483647 + 2147483647 would wrap to -2, which passes a plain comparison with the height.
    const std::vector<std::pair<const char*, const char*>> layouts = {
        {"missing entry", "left = 2\nright = 2\ntop = 2\n"},
        {"negative", "left = -1\nright = 2\ntop = 2\nbottom = 2\n"},
        {"not a number", "left = two\nright = 2\ntop = 2\nbottom = 2\n"},
        {"unknown key", "left = 2\nright = 2\ntop = 2\nbottom = 2\ncentre = 1\n"},
        {"no equals", "left 2\nright = 2\ntop = 2\nbottom = 2\n"},
        {"too wide", "left = 4\nright = 3\ntop = 2\nbottom = 2\n"},
        // Sums past the int range, which once wrapped round to a small number and fitted.
        {"wider than any picture", "left = 2147483647\nright = 1\ntop = 2\nbottom = 2\n"},
        {"taller than any picture", "left = 2\nright = 2\ntop = 2147483647\nbottom = 2147483647\n"},
    };
    for (const auto& layout : layouts) {
        // The same file name is rewritten on each pass, so the layout must be read afresh by every
        // initWithFile.
        roots.writeResource("kernal/bad.txt", layout.second);
        TQPoint9Atlas frame;
        EXPECT_FALSE(frame.initWithFile("kernal/9Atlas0.png", "kernal/bad.txt")) << layout.first;
        // A refusal must leave no atlas behind, even though the picture itself is good.
        EXPECT_EQ(frame.atlas(), nullptr) << layout.first;
    }
    TQPoint9Atlas frame;
    EXPECT_FALSE(frame.initWithFile("kernal/none.png", "kernal/9Atlas0.txt"));
    EXPECT_FALSE(frame.initWithFile("kernal/9Atlas0.png", nullptr));
}

TEST_F(TQPoint9AtlasTest, ARectangleSmallerThanTheCornersShrinksThemAlike)
{
    TQPoint9Atlas frame;
    ASSERT_TRUE(frame.initWithFile("kernal/9Atlas0.png", "kernal/9Atlas0.txt"));
    frame.atlas()->getTexture()->setAliasTexParameters();
    // The corners want 2 + 2 pixels but get 2, so each shrinks to a single pixel and the edges and
    // centre vanish.
    frame.setRect(Rect(0, 2, 2, 2));
    frame.draw();
    EXPECT_EQ(frameRows(0, 0, 2, 2, kPalette), (std::vector<std::string>{"ab", "cd"}));
}
