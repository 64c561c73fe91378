// Sprites in a running scene: placement, flips, rotated sheet frames, colour and opacity, content scale.
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

namespace {
// Puts one sprite at a time into a running scene, steps the director so that a frame is drawn, and
// reads that frame back as text. Pictures are painted from six palette colours, each standing for
// a letter from a to f, and frameRows turns pixels back into letters through the same palette, so
// a wrong flip, turn or offset shows up as misplaced letters. A change to a sprite needs another
// step before its pixels are read.
const std::vector<uint32_t> kPalette = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff, 0x00ffffff, 0xff00ffff};

// The letters of a picture: "ab" over "cd" over "ef".
uint32_t letters(int x, int y)
{
    // Row 0 is the top of the picture. For example x = 1, y = 2 gives 'f', index 5, the colour
    // 0xff00ffff. The table has no bounds check, so x must stay below 2 and y below 3.
    static const char* rows[] = {"ab", "cd", "ef"};
    return kPalette[static_cast<size_t>(rows[y][x] - 'a')];
}

struct SpriteTest : ::testing::Test {
    // The shared caches outlast a test, and tests write files under the same names, so an entry
    // left behind could answer for a later test's picture. This runs before the fixture's members
    // are destroyed.
    void TearDown() override
    {
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
    }
    // With the anchor at the corner, (10, 20) is the sprite's lower left pixel, where the checks
    // start reading. Alias parameters turn off smoothing, which would mix neighbouring letters
    // into colours outside the palette. The sprite must not be null.
    Sprite* place(Sprite* sprite)
    {
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(10, 20));
        sprite->getTexture()->setAliasTexParameters();
        scene->addChild(sprite);
        director.step();
        return sprite;
    }
    HeadlessDirector director;
    FrameCapture capture;
    TempResourceRoots roots;
    // Members are initialised in the order they are declared, so the director has to stay above
    // the scene it runs.
    Scene* scene = director.runScene();
};
} // namespace

TEST_F(SpriteTest, DrawsItsTextureAtItsPositionAndFlipsMirrorIt)
{
    roots.writePng("img/letters.png", 2, 3, letters);
    Sprite* sprite = place(Sprite::create("img/letters.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 3));
    EXPECT_EQ(frameRows(10, 20, 2, 3, kPalette), (std::vector<std::string>{"ab", "cd", "ef"}));
    ASSERT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 1);
    // Both flips together amount to a half turn: the 'f' at the lower right moves to the upper
    // left.
    sprite->setFlipX(true);
    sprite->setFlipY(true);
    director.step();
    EXPECT_EQ(frameRows(10, 20, 2, 3, kPalette), (std::vector<std::string>{"fe", "dc", "ba"}));
    EXPECT_EQ(Sprite::create("img/none.png"), nullptr);
}

TEST_F(SpriteTest, RotatedSheetFrameDrawsUpright)
{
    // The frame "ab/cd/ef" stored turned a quarter clockwise: rows "eca" over "fdb".
    roots.writePng("ui/sheet.png", 3, 2, [](int x, int y) {
        static const char* rows[] = {"eca", "fdb"};
        return kPalette[static_cast<size_t>(rows[y][x] - 'a')];
    });
    // The frame's size is given upright as {2,3}, although the rotated picture covers 3 by 2
    // pixels of the sheet. A zero offset and an equal source size mean that nothing was trimmed.
    roots.writeResource("ui/sheet.plist",
                        "<plist><dict><key>frames</key><dict><key>l.png</key><dict><key>frame</key><string>{{0,0},{2,3}}"
                        "</string><key>offset</key><string>{0,0}</string><key>rotated</key><true/><key>sourceSize"
                        "</key><string>{2,3}</string></dict></dict><key>metadata</key><dict><key>format</key><integer>"
                        "2</integer></dict></dict></plist>");
    ASSERT_TRUE(SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("ui/sheet.plist"));
    Sprite* sprite = place(Sprite::createWithSpriteFrameName("l.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 3));
    EXPECT_EQ(frameRows(10, 20, 2, 3, kPalette), (std::vector<std::string>{"ab", "cd", "ef"}));
}

TEST_F(SpriteTest, TrimmedFramesSitInsideTheirSourceBySourceOffset)
{
    roots.writePng("img/letters.png", 2, 3, letters);
    Texture* texture = TextureCache::sharedTextureCache()->addImage("img/letters.png");
    // A 2x3 picture trimmed out of a 6x5 source, its centre 1 right of and 1 below the source's centre.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 3), false, Point(1, -1), Size(6, 5));
    // The corner of the 6x5 source lands on (10, 20), not that of the trimmed picture, which
    // therefore starts at x = 10 + 3 and y = 20 + 0.
    place(Sprite::createWithSpriteFrame(frame));
    // Centred: left (6 - 2) / 2 + 1 = 3, bottom (5 - 3) / 2 - 1 = 0.
    EXPECT_EQ(frameRows(13, 20, 2, 3, kPalette), (std::vector<std::string>{"ab", "cd", "ef"}));
}

TEST_F(SpriteTest, ColourAndOpacityMultiplyAndBlend)
{
    roots.writePng("img/white.png", 2, 2, [](int, int) { return 0xffffffffu; });
    Sprite* sprite = place(Sprite::create("img/white.png"));
    // White leaves the tint unchanged. At opacity 128 over black, red becomes 255 * 128 / 255 =
    // 128 = 0x80 and green 128 * 128 / 255, about 64 = 0x40.
    sprite->setColor(Color3B(255, 128, 0));
    sprite->setOpacity(128);
    director.step();
    // Over the black frame: (255, 128, 0) at half opacity.
    EXPECT_EQ(framePixel(10, 20), 0x804000ffu);
    sprite->setIsVisible(false);
    director.step();
    EXPECT_EQ(framePixel(10, 20), 0x000000ffu);
    // Earlier frames did draw the quad, so a count of 0 relies on the recorder holding just the
    // latest frame.
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 0);
}
