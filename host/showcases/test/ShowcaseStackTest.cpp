// The showcases together in one scene, as the player meets them: a click on the pushed window's first button
// and a drag of its coin, held at the last frame; beneath the window, the scrolling showcase and the figures;
// over it, a guide until after the drag, then a message box, and the busy overlay.
#include "AudioMgr.h"
#include "DemoBusy.h"
#include "DemoDialogs.h"
#include "DemoFigures.h"
#include "DemoLayer.h"
#include "DemoMap.h"
#include "DemoScroll.h"
#include "DemoStack.h"
#include "Director.h"
#include "GLView.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "TQBaseScene.h"
#include "TQDragNode.h"
#include "TQPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class ShowcaseStackTest : public PoolDrainingTest {
protected:
    void SetUp() override { TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES); }
    void TearDown() override
    {
        engineSafeRelease(stack);
        engineSafeRelease(scroll);
        engineSafeRelease(figures);
        PoolDrainingTest::TearDown();
    }

    DemoStack* stack = nullptr;
    DemoScroll* scroll = nullptr;
    DemoFigures* figures = nullptr;
};

TEST_F(ShowcaseStackTest, TheInputClicksAButtonAndHoldsTheDraggedCoinAboveTheWindow)
{
    // The window the showcases were laid out for, 1334x750 points.
    HeadlessDirector headless;
    headless.view()->setFrameSize(1334, 750);
    {
        TQEngine::TQBaseScene* scene = TQEngine::TQBaseScene::scene();
        ASSERT_NE(scene, nullptr);
        DemoMap* map = DemoMap::create();
        ASSERT_NE(map, nullptr);
        scene->addChild(map);
        DemoLayer* layer = DemoLayer::create();
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        // Buttons click with their sound.
        AudioMgr::getSingleton();
        engineSafeRetain(stack = DemoStack::create(scene));
        engineSafeRetain(scroll = DemoScroll::create(scene));
        engineSafeRetain(figures = DemoFigures::create(scene));
        ASSERT_TRUE(stack && scroll && figures);
        DemoDialogs* dialogs = DemoDialogs::create(scene);
        ASSERT_NE(dialogs, nullptr);
        scene->addChild(dialogs);
        DemoBusy* busy = DemoBusy::create();
        ASSERT_NE(busy, nullptr);
        scene->addChild(busy);
        headless.director()->runWithScene(scene);

        // Frame by frame, the touches before the frames they belong to (in window points).
        struct Touch {
            int frame;
            TouchPhase phase;
            Point point;
        };
        const Touch touches[] = {{36, TouchPhase::Began, {467, 507}}, {38, TouchPhase::Ended, {467, 507}},
            {44, TouchPhase::Began, {835, 377}}, {50, TouchPhase::Moved, {760, 320}},
            {56, TouchPhase::Moved, {700, 270}}, {62, TouchPhase::Moved, {640, 240}}};
        for (int frame = 1; frame <= 80; ++frame) {
            for (const Touch& touch : touches)
                if (touch.frame == frame)
                    headless.touch(touch.phase, touch.point);
            headless.step();
        }

        EXPECT_EQ(stack->clicks(), 1);
        EXPECT_EQ(stack->drags(), 1);
        EXPECT_EQ(stack->dragNode()->getStatus(), TQEngine::DragNodeStatusDragIng);
        EXPECT_FLOAT_EQ(stack->dragNode()->getPosition().x, 582);
        EXPECT_FLOAT_EQ(stack->dragNode()->getPosition().y, 472);
        // While the window shows, it takes every touch: the layer beneath sees none.
        EXPECT_EQ(layer->touchEvents(), 0);
        // Beneath it, the scrolling showcase moved its box, its pages and its map once by code.
        EXPECT_EQ(scroll->summary(), "box offset (0, 240), page 2 of 4, map offset -400");
        // In the lower corners, the figures: the skeleton and the armature arrived and play, the knight has
        // turned, the sparks still fly and the film plays.
        EXPECT_EQ(figures->summary(), "skeleton walk, armature attack facing left, sparks flying, video playing");
        // The guide over the clicked button let the click and the drag through and went after them; the message
        // box came then, while the notice still crosses and the dialogue is still being revealed.
        EXPECT_EQ(dialogs->summary(), "notice crossing, dialogue shows 22 of 26 bytes, guide removed, "
                                      "message box showing with YES, NO and CANCEL buttons");
        // Near the end, the busy overlay lies over everything with its text and spinner.
        EXPECT_EQ(busy->summary().rfind("showing, text \"Waiting for the server\"", 0), 0u) << busy->summary();
        // At the top, the map's walker has gone up into the first row round the wall and walks on in step.
        EXPECT_EQ(map->summary(), "walker at (160, 20) in cell (6, 0), walking; its layers on frame 2 of 4");
    }
}

// The layer beneath everything counts the touches that reach it, fires its timer every half second and keeps
// what is typed once a touch has ended on it; the delete key takes one character, however many bytes it has.
TEST_F(ShowcaseStackTest, TheLayerCountsTouchesAndTimerFiringsAndKeepsWhatIsTyped)
{
    HeadlessDirector headless;
    TQEngine::TQBaseScene* scene = TQEngine::TQBaseScene::scene();
    ASSERT_NE(scene, nullptr);
    DemoLayer* layer = DemoLayer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    headless.runScene(scene);
    headless.touchBegan({100, 100});
    headless.step();
    headless.touchMoved({120, 110});
    headless.step();
    headless.touchEnded({120, 110});
    headless.step();
    headless.typeText("h\xc3\xa9");
    headless.step();
    headless.typeText("\xc3\xa9");
    headless.pressDelete();
    headless.step(57);
    EXPECT_EQ(layer->touchEvents(), 3);
    EXPECT_EQ(layer->typedText(), "h\xc3\xa9");
    // Past a second of frames: two firings of the half-second timer.
    EXPECT_EQ(layer->timerFirings(), 2);
}
} // namespace
