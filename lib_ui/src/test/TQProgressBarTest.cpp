// The progress bar through the draw recorder: its width with middles of any picture width, the value bar's end,
// what a zero maximum or value draws, and failed looks that keep the old pieces.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "Scene.h"
#include "TQProgressBar.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace TQEngine;

namespace {

uint32_t opaque(int, int) { return 0x808080ffu; }

// Skins of a look: caps of the given widths, a middle of the given width, all of one height.
void writeLook(TempResourceRoots& roots, int look, int capWidth, int midWidth, int height)
{
    const std::string base = "kernal/bar" + std::to_string(look);
    roots.writePng(base + "-left.png", capWidth, height, opaque);
    roots.writePng(base + "-mid.png", midWidth, height, opaque);
    roots.writePng(base + "-right.png", capWidth, height, opaque);
}

Texture* skin(int look, const char* piece)
{
    return TextureCache::sharedTextureCache()->addImage("kernal/bar" + std::to_string(look) + "-" + piece + ".png");
}

struct TQProgressBarTest : PoolDrainingTest {
    void SetUp() override
    {
        writeLook(roots, 3, 4, 1, 6);  // track, one-pixel middle
        writeLook(roots, 4, 2, 1, 8);  // value bar, taller than the track
        writeLook(roots, 6, 4, 3, 6);  // track, three-pixel middle
        writeLook(roots, 7, 2, 3, 8);  // value bar, three-pixel middle
        roots.writePng("kernal/bar5-left.png", 2, 8, opaque); // no right piece
        roots.writePng("kernal/bar5-mid.png", 1, 8, opaque);
        scene = director.runScene();
    }
    void TearDown() override
    {
        TextureCache::purgeSharedTextureCache();
        PoolDrainingTest::TearDown();
    }
    TQProgressBar* placed(int trackLook, int valueLook)
    {
        TQProgressBar* bar = TQProgressBar::barWithType(trackLook, valueLook);
        EXPECT_NE(bar, nullptr);
        scene->addChild(bar);
        return bar;
    }
    // The drawn extent of a look's three pieces in target pixels: x of the left and of the right edge.
    std::pair<float, float> span(int look)
    {
        float left = 1e9f, right = -1e9f;
        for (const char* piece : {"left", "mid", "right"})
            for (const DrawCommand& quad : capture.recorder().quadsWithTexture(skin(look, piece)))
                for (const Point& corner : quad.points) {
                    left = std::min(left, corner.x);
                    right = std::max(right, corner.x);
                }
        return {left, right};
    }

    TempResourceRoots roots;
    HeadlessDirector director{2};
    FrameCapture capture;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(TQProgressBarTest, ABarKeepsItsWidthWhateverTheMiddlePicture)
{
    for (int trackLook : {3, 6}) {
        SCOPED_TRACE("track look " + std::to_string(trackLook));
        TQProgressBar* bar = placed(trackLook, trackLook + 1);
        // A new bar is as wide as the window, as high as the track's left cap.
        EXPECT_EQ(bar->getContentSize().width, HeadlessDirector::kWidthInPoints);
        EXPECT_EQ(bar->getContentSize().height, 3);
        bar->setMaxValue(100);
        for (int pass = 0; pass < 3; ++pass) {
            bar->setContentSize(Size(200, 50));
            EXPECT_EQ(bar->getContentSize().width, 200);
            EXPECT_EQ(bar->getContentSize().height, 3);
        }
        director.step();
        EXPECT_EQ(span(trackLook), std::make_pair(0.0f, 400.0f));
        bar->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQProgressBarTest, TheValueBarEndsAtItsShareOfTheWidthCapsIncluded)
{
    struct Case {
        unsigned int value, max;
        float end[2]; // pixels at content scale 2, with the one- and the three-pixel middle
    };
    const Case cases[] = {
        {50, 100, {200, 200}},  {100, 100, {400, 400}}, {25, 200, {50, 50}},
        {150, 100, {600, 600}}, // not held to the maximum
        {1, 100, {5, 7}},       // too short for its caps: the caps and one middle picture
    };
    for (int valueLook : {4, 7}) {
        const int middle = valueLook == 4 ? 0 : 1;
        TQProgressBar* bar = placed(3, valueLook);
        bar->setContentSize(Size(200, 10));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.max) + ", look " + std::to_string(valueLook));
            bar->setMaxValue(c.max);
            bar->setValue(c.value);
            EXPECT_EQ(bar->getValue(), c.value);
            EXPECT_EQ(bar->getMaxValue(), c.max);
            director.step();
            EXPECT_EQ(span(valueLook), std::make_pair(0.0f, c.end[middle]));
        }
        // Centred on the track: two pixels taller, one below and one above.
        float bottom = 1e9f;
        for (const DrawCommand& quad : capture.recorder().quadsWithTexture(skin(valueLook, "left")))
            for (const Point& corner : quad.points)
                bottom = std::min(bottom, corner.y);
        EXPECT_EQ(bottom, -1);
        bar->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQProgressBarTest, AZeroMaximumDrawsNothingAndAZeroValueOnlyTheTrack)
{
    TQProgressBar* bar = placed(3, 4);
    bar->setContentSize(Size(200, 10));
    bar->setValue(30);
    director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 0);
    bar->setMaxValue(100);
    bar->setValue(0);
    director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 3);
    EXPECT_EQ(span(3), std::make_pair(0.0f, 400.0f));
    bar->setValue(30);
    director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 6);
}

TEST_F(TQProgressBarTest, FailedLooksKeepTheOldPieces)
{
    TQProgressBar* bar = placed(3, 4);
    bar->setContentSize(Size(200, 10));
    bar->setMaxValue(100);
    bar->setValue(50);
    EXPECT_FALSE(bar->setBarType(5)); // its right piece is missing
    EXPECT_FALSE(bar->setBarType(27));
    EXPECT_FALSE(bar->setBarType(-1));
    EXPECT_FALSE(bar->setBottomBarType(5));
    EXPECT_FALSE(bar->setBarTitle("kernal/bar5-left.png", "kernal/bar5-mid.png", "kernal/none.png"));
    EXPECT_FALSE(bar->setBottomBarTitle(nullptr, "kernal/bar5-mid.png", "kernal/bar5-left.png"));
    director.step();
    EXPECT_EQ(span(4), std::make_pair(0.0f, 200.0f));
    EXPECT_EQ(span(3), std::make_pair(0.0f, 400.0f));
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 6);

    EXPECT_EQ(TQProgressBar::barWithType(3, 5), nullptr);
    EXPECT_EQ(TQProgressBar::barWithType(26, 4), nullptr);
    // A plain bar has no pieces: it draws nothing and its values are only kept.
    TQProgressBar* plain = TQProgressBar::bar();
    scene->addChild(plain);
    plain->setMaxValue(10);
    plain->setValue(5);
    plain->setContentSize(Size(80, 20));
    EXPECT_EQ(plain->getContentSize().height, 20);
    bar->removeFromParentAndCleanup(true);
    director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 0);
}
