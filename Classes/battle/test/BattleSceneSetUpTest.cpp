// The battle scene's set-up: the files it cannot start without, the map and its stretch, the overlay, the HUD's
// life bars and bout counter, the speed step and time scale, the scene's end against the processor, entering and
// the map scroll.
#include "BattleSceneLayout.h"
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"

#include "AutoreleasePool.h"
#include "EnumStaticTable.h"
#include "Scheduler.h"
#include "TQButton.h"
#include "TQDataTransStream.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQScissorNode.h"
#include "TQWindow.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// The window is 667 by 375 points. The stretch tests below add a margin of 20 to each side length,
// 687 by 395, and the scroll test measures from the right edge at 667.
constexpr float kW = HeadlessDirector::kWidthInPoints;
constexpr float kH = HeadlessDirector::kHeightInPoints;

// Scene and tests share this one processor. A test sets the checkpoint or the speed step on it
// before makeScene, because the scene reads them while it is being set up.
BattleMessageProcessor* processor() { return BattleMessageProcessor::getSingleton(); }

// The record holds three cells: key, value and content. The bout limit is read from the value, as
// in 1000 with 10, while the speed settings carry theirs in the content and leave the value 0.
void putConfig(int key, int value, const std::string& content)
{
    putTableRecord(EnumStaticTable_GlobalConfig, {std::to_string(key), std::to_string(value), content});
}

// A subcheckpoint whose battle map is the number.
void putSubcheckpoint(int key, int map)
{
    // The remaining cells stay "0", so a test states nothing but the key in cell 0 and the map
    // number in cell 13.
    std::vector<std::string> cells(19, "0");
    cells[0] = std::to_string(key);
    cells[13] = std::to_string(map);
    putTableRecord(EnumStaticTable_SubcheckpointTemplate, cells);
}

// The time scale belongs to the shared scheduler and not to the scene, so it can be read even when
// makeScene returned null.
float timeScale() { return Scheduler::sharedScheduler()->getTimeScale(); }
} // namespace

// Takes away one required file per round and tries both ways of making a scene. Afterwards a
// complete stage proves that the failures came from the missing file and that the two ways differ:
// makeScene registers the scene with the processor, layer does not.
TEST(BattleSceneSetUp, EachNeededFileMissingFailsTheInitWithoutAScriptCall)
{
    for (const std::string& file : BattleSceneStage::requiredFiles()) {
        SCOPED_TRACE(file);
        BattleSceneStage s({file});
        EXPECT_EQ(s.makeScene(), nullptr);
        EXPECT_EQ(BattleScene::layer(), nullptr);
        // One frame runs before the processor is asked, so that a failed scene whose release was
        // put off to the end of the frame is gone by then.
        s.stage.director.step();
        EXPECT_EQ(processor()->getBattleScene(), nullptr) << "the failed scene forgot itself";
        EXPECT_TRUE(s.script.calls().empty());
    }
    BattleSceneStage s;
    BattleScene* made = BattleScene::layer();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(processor()->getBattleScene(), nullptr) << "layer stores nothing in the processor";
    BattleScene* scene = s.makeScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(processor()->getBattleScene(), scene);
    scene->release();
}

// Checkpoint 3 has a record naming map 7, whose first half is 120 wide. Checkpoint 4 has none, so
// the scene falls back to map 99 with its 400 points. The second half has to start where the first
// ends, at 120 or 400.
TEST(BattleSceneSetUp, TheCheckpointPicksTheMapAndOneWithoutARecordShowsMap99)
{
    const struct {
        int checkpoint;
        float firstWidth;
    } cases[] = {{3, 120}, {4, BattleSceneStage::kFirstMapWidth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkpoint);
        BattleSceneStage s;
        s.writeMap(7, Size(120, 200), Size(90, 200));
        putSubcheckpoint(3, 7);
        processor()->setCheckpoint(c.checkpoint);
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        EXPECT_FLOAT_EQ(scene->firstMap()->getContentSize().width, c.firstWidth);
        EXPECT_FLOAT_EQ(scene->secondMap()->getPosition().x, c.firstWidth) << "the second half follows the first";
        scene->release();
    }
}

// The map must cover 375 + 20 = 395 points of height. At 380 the factor is 395 / 380, about 1.04;
// at 395 it is exactly 1; at 400 it would be 0.9875, but the scale stays 1. The width is left
// alone, since the map scrolls sideways.
TEST(BattleSceneSetUp, AMapLowerThanTheWindowAndItsMarginIsStretchedAndNoneIsShrunk)
{
    const struct {
        float height;
        float scaleY;
    } cases[] = {{380, 395.0f / 380}, {395, 1}, {400, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        BattleSceneStage s;
        s.writeMap(99, Size(400, c.height), Size(300, c.height));
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        for (TQImage* half : {scene->firstMap(), scene->secondMap()}) {
            EXPECT_FLOAT_EQ(half->getScaleY(), c.scaleY);
            EXPECT_FLOAT_EQ(half->getScaleX(), 1);
        }
        scene->release();
    }
}

// Calls the two rules directly, without a scene. Cover only enlarges: 687 / 100 gives 6.87, while
// 687 / 1334 is below 1 and leaves the scale at 1. Fit may also shrink: 375 / 750 gives 0.5. An
// extent of 0 would mean a division by zero, so that axis keeps the scale 1.
TEST(BattleSceneSetUp, TheStretchRulesLeaveAnAxisOfNoExtentAlone)
{
    const struct {
        const char* name;
        void (*rule)(SceneNode*, const Size&);
        Size own;
        Size target;
        Point scale;
    } cases[] = {
        {"cover, nothing to scale", &BattleSceneLayout::coverSize, Size(0, 0), Size(687, 395), Point(1, 1)},
        {"cover, width only", &BattleSceneLayout::coverSize, Size(100, 0), Size(687, 395), Point(6.87f, 1)},
        {"cover, never shrinks", &BattleSceneLayout::coverSize, Size(1334, 750), Size(687, 395), Point(1, 1)},
        {"fit, nothing to scale", &BattleSceneLayout::fitSize, Size(0, 0), Size(667, 375), Point(1, 1)},
        {"fit, height only", &BattleSceneLayout::fitSize, Size(0, 750), Size(667, 375), Point(1, 0.5f)},
    };
    BattleSceneStage s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQNode* node = TQNode::node();
        node->setContentSize(c.own);
        c.rule(node, c.target);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scale.x);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scale.y);
    }
}

TEST(BattleSceneSetUp, TheBuiltSceneHasItsOverlayHudAndDimmingWindowInPlace)
{
    BattleSceneStage s;
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    // The overlay goes through a cover stretch against 687 by 395. With 1334 by 750 it is larger
    // on both axes, so its scale of 1 is the result of the rule.
    TQImage* overlay = scene->overlay();
    EXPECT_EQ(overlay->getContentSize(), Size(1334, 750));
    EXPECT_EQ(overlay->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(overlay->getPosition(), Point(kW / 2, kH / 2));
    EXPECT_FLOAT_EQ(overlay->getScaleX(), 1) << "the window and its margin are narrower than the overlay";
    EXPECT_FLOAT_EQ(overlay->getScaleY(), 1);
    EXPECT_EQ(overlay->getParent(), scene->getUINode());

    TQNode* hud = scene->getUi();
    EXPECT_FALSE(hud->getIsVisible()) << "hidden until the opening ends";
    EXPECT_EQ(hud->getZOrder(), 6);
    EXPECT_EQ(hud->getContentSize(), Size(kW, kH));
    TQWindow* dimming = scene->dimmingWindow();
    EXPECT_FALSE(dimming->getIsVisible());
    EXPECT_EQ(dimming->getZOrder(), 2);
    EXPECT_EQ(dimming->getContentSize(), Size(kW, kH));
    EXPECT_EQ(dimming->getBackgroundColor(), Color4B(0, 0, 0, 125));
    // Both buttons hang on the HUD node, so they stay hidden with it, and INT_MAX as z-order keeps
    // them above their siblings there.
    for (TQButton* button : {scene->skipButton(), scene->speedButton()}) {
        EXPECT_EQ(button->getParent(), hud);
        EXPECT_EQ(button->getZOrder(), INT_MAX);
        EXPECT_EQ(button->getContentSize(), BattleSceneStage::kButtonSize);
    }
    EXPECT_EQ(scene->leftQueueIcons()->count(), 5u);
    EXPECT_EQ(scene->rightQueueIcons()->count(), 5u);
    EXPECT_EQ(scene->getState(), 0);
    scene->release();
}

// The two sides build their stacks in a different order. On the left a clip is stacked before its
// picture is tried, so the first missing picture leaves one empty clip behind: 8910 and 8911 alone
// give 3 clips, 2 of them filled. On the right a clip is stacked only with its bar, which gives 2.
TEST(BattleSceneSetUp, MissingLifeBarPicturesShortenTheStacksAndALeftClipMayStayEmpty)
{
    const struct {
        const char* name;
        std::vector<std::string> missing;
        unsigned int left;
        unsigned int right;
        unsigned int leftWithBars;
    } cases[] = {
        {"all five", {}, 5, 5, 5},
        {"only 8910 and 8911", {"img/img8912.png", "img/img8913.png", "img/img8914.png"}, 3, 2, 2},
        {"none", {"img/img8910.png", "img/img8911.png", "img/img8912.png", "img/img8913.png", "img/img8914.png"}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleSceneStage s(c.missing);
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr) << "missing life bars never fail the init";
        // The counts are asserted and not just expected, because the loops below index the arrays
        // up to these numbers.
        ASSERT_EQ(scene->leftLifeClips()->count(), c.left);
        ASSERT_EQ(scene->rightLifeClips()->count(), c.right);
        for (unsigned int i = 0; i < c.left; ++i)
            EXPECT_EQ(scene->leftLifeClips()->objectAtIndex(i)->getChildByTag(1) != nullptr, i < c.leftWithBars) << i;
        for (unsigned int i = 0; i < c.right; ++i) {
            // A right clip hangs by its lower right corner at the frame's right edge, so a change
            // of its width moves its left edge.
            TQScissorNode* clip = scene->rightLifeClips()->objectAtIndex(i);
            EXPECT_EQ(clip->getAnchorPoint(), Point(1, 0));
            EXPECT_EQ(clip->getPosition(), Point(BattleSceneStage::kLifeFrameSize.width, 0));
            EXPECT_NE(clip->getChildByTag(1), nullptr);
        }
        scene->release();
    }
}

// With the limit 10 the counter shows limit minus bout, held at 0 from below: 10 - 3 = 7, while 10
// - 12 shows 0. For INT_MIN the difference is 10 + 2147483648 = 2147483658, more than an int
// holds, so the subtraction needs a wider type. Without the limit's record the bout itself is
// shown.
TEST(BattleSceneSetUp, TheBoutCounterShowsTheBoutsLeftOrTheBoutWithoutALimit)
{
    const struct {
        bool limit;
        int bout;
        const char* shown;
    } cases[] = {{true, 12, "0"}, {true, 3, "7"}, {true, INT_MIN, "2147483658"}, {false, 12, "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bout);
        BattleSceneStage s;
        if (c.limit)
            putConfig(1000, 10, "");
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        scene->setCurBout(c.bout);
        EXPECT_EQ(scene->getCurBout(), c.bout);
        EXPECT_STREQ(scene->boutDigits()->getNumber().getData(), c.shown);
        scene->release();
    }
}

// Step 1 takes the scale 3 from the last part of "0_0_3", step 0 takes the 2 of record 8005. The
// button's stored step and the time scale change even if img9102 is missing; then just the
// picture, and with it the size, stays as it was.
TEST(BattleSceneSetUp, TheSpeedButtonAlwaysTakesTheStepAndItsPictureOnlyWhenThereIsOne)
{
    const struct {
        bool picture;
        Size size;
    } cases[] = {{true, Size(40, 30)}, {false, BattleSceneStage::kButtonSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        BattleSceneStage s;
        if (c.picture)
            s.writePicture("img/img9102.png", Size(40, 30));
        putConfig(8005, 0, "2");
        putConfig(10115, 0, "0_0_3");
        processor()->setMultiple(1);
        auto* scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        TQButton* speed = scene->speedButton();
        EXPECT_EQ(speed->getIntData(), 1);
        EXPECT_EQ(speed->getContentSize(), c.size);
        EXPECT_FLOAT_EQ(timeScale(), 3) << "the scene was stored before its init, so the step counts";

        // Going back to step 0 also has to bring back the first picture, so in the case with a
        // picture the size returns from 40 by 30 to the button's usual size.
        processor()->setMultiple(0);
        scene->setAcceleration(speed);
        EXPECT_EQ(speed->getIntData(), 0);
        EXPECT_EQ(speed->getContentSize(), BattleSceneStage::kButtonSize);
        EXPECT_FLOAT_EQ(timeScale(), 2);
        scene->setAcceleration(nullptr);
        EXPECT_FLOAT_EQ(timeScale(), 2) << "without a button only the time scale is set";
        scene->release();
    }
}

// The speed set-up comes before the window skin is needed, so a missing skin fails the init when
// the scale is already 2. As the scheduler outlives the scene, the scale must return to 1, or
// whatever runs next would run at double speed.
TEST(BattleSceneSetUp, AnInitFailingAfterTheSpeedButtonSetsTheTimeScaleBack)
{
    const struct {
        const char* name;
        std::vector<std::string> missing;
        bool made;
        float scale;
    } cases[] = {{"made", {}, true, 2}, {"no window skin", {"kernal/b_close.png"}, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleSceneStage s(c.missing);
        putConfig(8005, 0, "2");
        BattleScene* scene = s.makeScene();
        EXPECT_EQ(scene != nullptr, c.made);
        EXPECT_FLOAT_EQ(timeScale(), c.scale);
        if (scene)
            scene->release();
    }
}

// The old scene may go after a new battle has put its own scene, result and plot id into the
// processor. Its end may clear them only while the processor still names the old scene; otherwise
// the new battle would lose its data.
TEST(BattleSceneSetUp, AnEndedSceneForgetsOnlyItsOwnPlaceInTheProcessor)
{
    const struct {
        const char* name;
        bool newBattle;
    } cases[] = {{"its own battle", false}, {"after a new battle began", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleSceneStage s;
        BattleScene* old = s.makeScene();
        ASSERT_NE(old, nullptr);
        BattleScene* next = nullptr;
        if (c.newBattle) {
            // This scene is never initialised. Being registered in the processor is enough for its
            // own release to clear the place and the result at the end of the round.
            next = new BattleScene();
            processor()->setBattleScene(next);
        }
        processor()->setResult(new TQDataTransStream(6005));
        processor()->setPlotID(9);
        old->release();
        // The pool may still hold a reference to the old scene, so its end is certain only after
        // the drain.
        AutoreleasePool::shared().drain();
        EXPECT_EQ(processor()->getBattleScene(), next);
        EXPECT_EQ(processor()->getResult() != nullptr, c.newBattle);
        EXPECT_EQ(processor()->getPlotID(), c.newBattle ? 9 : 0);
        if (next) {
            next->release();
            EXPECT_EQ(processor()->getBattleScene(), nullptr);
            EXPECT_EQ(processor()->getResult(), nullptr);
        }
    }
}

// At time scale 2 a frame of 1/60 s counts as 2/60 s. After 89 frames 2.97 s have passed and the
// state is still 0; the 90th reaches 3 s, closes the interlude and sets state 1.
TEST(BattleSceneSetUp, EnteringTellsTheScriptsOnceAndTheOpeningTimerFiresAfterThreeScaledSeconds)
{
    BattleSceneStage s;
    putConfig(8005, 0, "2");
    BattleScene* scene = s.makeScene();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onEnterBattle)"), 1);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(InterludeCtrl_close)"), 0);
    s.stage.director.step(89);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(InterludeCtrl_close)"), 0);
    EXPECT_EQ(scene->getState(), 0);
    s.stage.director.step();
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(InterludeCtrl_close)"), 1) << "90 frames of 2/60 s";
    EXPECT_EQ(scene->getState(), 1);
    // 200 more frames are over 6 scaled seconds, time enough for a repeating timer to fire again.
    s.stage.director.step(200);
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(InterludeCtrl_close)"), 1) << "once";
    EXPECT_EQ(s.script.countCalls("callGlobalFunction(onEnterBattle)"), 1);
}

// The scroll goes by frames and not by time: 10 frames move the map by 5 points although the time
// scale is 2. Both halves move together, so their distance stays 400 points.
TEST(BattleSceneSetUp, TheMapScrollsHalfAPointAFrameUntilItsSecondHalfMeetsTheRightEdge)
{
    BattleSceneStage s;
    putConfig(8005, 0, "2");
    auto* scene = s.makeScene<BattleSceneProbe>();
    ASSERT_NE(scene, nullptr);
    s.run(scene);
    TQImage* first = scene->firstMap();
    TQImage* second = scene->secondMap();
    s.stage.director.step(10);
    EXPECT_FLOAT_EQ(first->getPosition().x, -5) << "whatever the time scale";
    EXPECT_FLOAT_EQ(second->getPosition().x, BattleSceneStage::kFirstMapWidth - 5);
    // The second half's left edge ends at 667 - 300 = 367 points, 66 frames after the start.
    s.stage.director.step(100);
    // 110 frames have run by now, 44 more than the 66 needed, so this also shows that the map
    // stops. The first half has moved by 66 / 2 = 33 points, and 400 - 33 = 367.
    EXPECT_EQ(second->getPosition().x, kW - BattleSceneStage::kSecondMapWidth);
    EXPECT_EQ(first->getPosition().x, -33);
    EXPECT_EQ(second->getPosition().y, 0);
}
