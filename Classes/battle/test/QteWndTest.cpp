// The quick-time window: its build and the failures of its init, the turning pointers, the countdown, the scored
// press with its result and text, and the one completion that tells the owner and reports the score.
#include "BattleSceneProbe.h"
#include "BattleSceneStage.h"
#include "QuickTimeLink.h"

#include "DataFileFixture.h"
#include "EnumStaticTable.h"
#include "FigureFixtures.h"
#include "LanguageTextParser.h"
#include "QteWnd.h"
#include "Scheduler.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// The record SetUp stores for every test: 5 elements, drop time 2000 and elements time 3000. Tests
// needing other numbers put records of their own under other ids.
constexpr int kEngraving = 700;

// An engraving_template record: its id, elements number, drop time and elements time.
void putEngraving(int id, int elements, int dropTime, int elementsTime)
{
    // Cells not named below stay "0", so a record carries just the four values the tests set, in
    // columns 1, 5, 6 and 7.
    std::vector<std::string> cells(12, "0");
    cells[1] = std::to_string(id);
    cells[5] = std::to_string(elements);
    cells[6] = std::to_string(dropTime);
    cells[7] = std::to_string(elementsTime);
    putTableRecord(EnumStaticTable_EngravingTemplate, cells);
}

// The window's owner: counts its completions.
struct Owner : EngineObject {
    // Adds up over all windows of one test, since a single owner serves them all; loops therefore
    // compare it with the number of windows finished so far.
    int completions = 0;
    void completed() { ++completions; }
};

// The texts of the labels among the window's own children.
std::vector<std::string> labelTexts(const SceneNode* window)
{
    // Looks one level deep only. The countdown label has to hang below another node for the score
    // test to find exactly one text here.
    std::vector<std::string> texts;
    for (EngineObject* child : window->getChildren()->data())
        if (auto* label = dynamic_cast<TQLabel*>(child))
            texts.emplace_back(label->getText());
    return texts;
}

struct QteWndTest : ::testing::Test {
    void SetUp() override
    {
        // The peer must be listening before any window opens, because every finished window's
        // score is read back through this link.
        ASSERT_TRUE(link.connect()) << "the loopback peer did not start";
        s.writePicture("img/1021.png", Size(200, 150));
        s.writePicture("img/1022.png", Size(4, 20));
        s.writePicture("img/img2424.png", Size(40, 20));
        writeInstalledDataFile(s.stage.roots, "i18n", "\"str3013\" = \"Hit \";\n");
        // Purged after the file is written, so that the next lookup builds a parser that can see
        // "str3013"; TearDown purges again to keep this text out of other tests.
        LanguageTextParser::purgeSingleton();
        putEngraving(kEngraving, 5, 2000, 3000);
        scene = s.makeScene<BattleSceneProbe>();
        ASSERT_NE(scene, nullptr);
        s.run(scene);
        // Takes the scene's own preloading off the scheduler, so stepped frames move the window
        // and not the battle's loading.
        scene->unschedule(scheduleSelector(&BattleScene::preloadScheduler));
    }

    void TearDown() override
    {
        // The scheduler is shared by the whole process, and the countdown test leaves it at double
        // speed.
        Scheduler::sharedScheduler()->setTimeScale(1.0f);
        LanguageTextParser::purgeSingleton();
    }

    // A window of the engraving on the UI node, its completion told to the owner; null when its init fails.
    QteWnd* openWindow(int engraving = kEngraving)
    {
        auto* window = new QteWnd();
        // Autoreleased before init, so the early return on a failed init leaks nothing. After that
        // the UI node's reference keeps the window alive; a test that reads it after completion
        // and further frames must retain it.
        window->autorelease();
        if (!window->initWithQteId(engraving, false))
            return nullptr;
        window->setSelectorOnCompleted(&owner, callFuncSelector(&Owner::completed));
        scene->getUINode()->addChild(window, 8);
        return window;
    }

    // Lights the pointer of the index the way the dial does, step by step from pointer 0.
    static void lightPointer(QteWnd* window, int index)
    {
        // Ends only for an index the dial really reaches, 0 to 8. For index 0 on a new window it
        // makes no step, so that pointer is current but still hidden.
        while (window->getPointerIndex() != index)
            window->rotateQte(0);
    }

    // Members are destroyed in reverse order, so the link outlasts the stage and whatever the
    // stage still holds.
    QuickTimeLink link;
    BattleSceneStage s;
    BattleSceneProbe* scene = nullptr;
    Owner owner;
};

TEST_F(QteWndTest, TheWindowFillsTheScreenWithADialOfNineHiddenPointersFannedOutAndAFullCountdown)
{
    QteWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Size(667, 375), window->getContentSize());
    EXPECT_FALSE(window->getCloseButton()->getIsVisible());
    EXPECT_FALSE(window->getBackButton()->getIsVisible());
    EXPECT_FALSE(window->getAutoCloseOnTouchSpace());
    ASSERT_EQ(window->getPointerCount(), 9);
    // Offsets are in design units around the dial's middle, x = 100 of its 200 points. Pointer 0
    // sits at -80 units, height 38, turned -40 degrees; pointer 4 at 0, height 50, upright;
    // pointer 8 mirrors pointer 0. The anchor at the bottom middle makes each turn about its foot.
    const float unit = BattleStage::kDesignUnit;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const TQImage* pointer = window->getPointer(i);
        EXPECT_FALSE(pointer->getIsVisible());
        EXPECT_FLOAT_EQ(pointer->getRotation(), 10.0f * i - 40);
        EXPECT_NEAR(pointer->getPosition().x, 100 + (20 * i - 80) * unit, 1e-3);
        EXPECT_NEAR(pointer->getPosition().y, (50 - 3 * std::abs(i - 4)) * unit, 1e-3);
        EXPECT_EQ(pointer->getAnchorPoint(), Point(0.5f, 0));
    }
    EXPECT_STREQ(window->getCountdownLabel()->getText(), "10");
    EXPECT_NEAR(window->getCountdownLabel()->getPosition().y, 150 - 15 * unit, 1e-3);
    // The middle of the 667 x 375 window, lowered by 100 units.
    EXPECT_EQ(window->getGoButton()->getPosition(), Point(333.5f, 187.5f - 100 * unit));
}

TEST_F(QteWndTest, InitFailsWithoutTheEngravingRecordTheDialThePointerOrTheGoButtonsPicture)
{
    const struct {
        const char* what;
        int engraving;
        const char* missing;
    } cases[] = {
        {"no engraving record", kEngraving + 1, nullptr},
        {"no dial", kEngraving, "img/1021.png"},
        {"no pointer", kEngraving, "img/1022.png"},
        {"no go button", kEngraving, "img/img2424.png"},
    };
    // Each case takes away one thing and puts it back afterwards, so a null window can only come
    // from that case's own gap. The open after the loop shows that everything was restored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.missing)
            std::remove((s.stage.roots.resourceDir() + c.missing).c_str());
        EXPECT_EQ(openWindow(c.engraving), nullptr);
        if (c.missing)
            s.writePicture(c.missing, Size(10, 10));
    }
    EXPECT_NE(openWindow(), nullptr);
}

TEST_F(QteWndTest, EachPointerScoresOneAtTheEndsToFiveInTheMiddleAndThePressReportsItAtOnceWithoutAResult)
{
    // The score is 5 less the distance from pointer 4: index 2 and index 6 are both two away and
    // give 3.
    const int expected[] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
    for (int index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(QteWnd::scoreOf(index, 9), expected[index]);
        QteWnd* window = openWindow();
        ASSERT_NE(window, nullptr);
        lightPointer(window, index);
        window->onGoBtnClick(window->getGoButton());
        EXPECT_EQ(window->getScore(), expected[index]);
        // No result animation: completed in the press.
        EXPECT_EQ(owner.completions, index + 1);
        // The window has left its parent, yet may still be read without a retain: no frame has
        // been stepped since it was made, so its autorelease is still pending.
        EXPECT_EQ(window->getParent(), nullptr);
        // Read in every round, so that each press is matched with its own report and none is left
        // over for the next.
        EXPECT_EQ(link.nextScore(), expected[index]);
    }
}

TEST_F(QteWndTest, TheScoreShowsAsAPercentageOfTheElementsAndNoElementsShowNoDivision)
{
    const struct {
        int engraving;
        int elements;
        const char* shown;
    } cases[] = {{801, 5, "Hit 60%"}, {802, 0, "Hit 0%"}, {803, 3, "Hit 100%"}};
    // The result animation keeps the window open while the text rises.
    writeFrameAnimationFixture(s.stage.roots, 41014, {{41014, 30, 0.1f}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        putEngraving(c.engraving, c.elements, 2000, 3000);
        QteWnd* window = openWindow(c.engraving);
        ASSERT_NE(window, nullptr);
        lightPointer(window, 2);
        window->onGoBtnClick(window->getGoButton());
        ASSERT_EQ(window->getScore(), 3);
        EXPECT_EQ(labelTexts(window), std::vector<std::string>{c.shown});
        // The text rises and goes.
        s.stage.director.step(40);
        EXPECT_TRUE(labelTexts(window).empty());
        // The animation lasts 30 x 0.1 = 3 seconds and only 40 frames, about 0.67 seconds, have
        // run. The window is still open and is taken away by hand before the next case.
        window->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(QteWnd::percentOf(3, 5), 60);
    EXPECT_EQ(QteWnd::percentOf(3, 0), 0);
}

TEST_F(QteWndTest, ThePointersStepAtTheElementsAndDropTimeFromPointerOneOnwards)
{
    QteWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->rotationInterval(), 0.05f);
    std::vector<double> steps;
    int lit = window->getPointerIndex();
    // The hook sees the dial once a frame, so a step is timed to the frame in which it is first
    // noticed. That is why the gaps below may differ from 0.05 by one frame.
    s.stage.director.setBeforeFrame([&] {
        if (window->getPointerIndex() != lit) {
            lit = window->getPointerIndex();
            steps.push_back(s.stage.director.simulatedSeconds());
            if (steps.size() == 1) {
                EXPECT_EQ(lit, 1);
                EXPECT_TRUE(window->getPointer(1)->getIsVisible());
                EXPECT_FALSE(window->getPointer(0)->getIsVisible());
            }
        }
    });
    // 62 frames are about 1.03 seconds, room for some 20 steps of 0.05; one more or less is
    // accepted for the frame rounding.
    s.stage.director.step(62);
    // The hook refers to this test's local variables and must be gone before they are.
    s.stage.director.setBeforeFrame(nullptr);
    ASSERT_GE(steps.size(), 19u);
    ASSERT_LE(steps.size(), 21u);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i] - steps[i - 1], 0.05, 1.0 / 60 + 1e-6) << i;
    int shown = 0;
    for (int i = 0; i < 9; ++i)
        shown += window->getPointer(i)->getIsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(QteWndTest, WithoutAPressTheCountdownRunsToZeroAndReportsZeroOnceInHalfTheTimeAtDoubleSpeed)
{
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(speed);
        Scheduler::sharedScheduler()->setTimeScale(speed);
        QteWnd* window = openWindow();
        ASSERT_NE(window, nullptr);
        // Completion removes the window from its parent, and the loop's condition and the score
        // check still read it afterwards.
        window->retain();
        std::vector<std::string> shown;
        std::vector<double> at;
        const double start = s.stage.director.simulatedSeconds();
        ASSERT_TRUE(s.stage.director.runUntil(
            [&] {
                const std::string text = window->getCountdownLabel()->getText();
                // Notes a text only when it changes; "10" is the starting text and is not
                // recorded, so the list begins with "9".
                if (text != (shown.empty() ? "10" : shown.back())) {
                    shown.push_back(text);
                    at.push_back(s.stage.director.simulatedSeconds() - start);
                }
                return window->getParent() == nullptr;
            },
            "the countdown's end", 15));
        EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
        for (std::size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i], (i + 1) / speed, 2.0 / 60) << i;
        EXPECT_EQ(window->getScore(), 0);
        EXPECT_EQ(link.nextScore(), 0);
        window->release();
    }
    EXPECT_EQ(owner.completions, 2);
    // No further score arrives, so each of the two windows reported exactly once.
    EXPECT_EQ(link.nextScore(300), std::nullopt);
}

TEST_F(QteWndTest, APressReportsItsScoreWhenTheResultAnimationEndsAndStopsTheDialAndTheCountdown)
{
    // Three frames of 0.1 second keep the result of a score of 5 on screen for about 0.3 seconds,
    // which holds back the completion; the second animation is the flash on the button.
    writeFrameAnimationFixture(s.stage.roots, 41016, {{41016, 3, 0.1f}});
    writeFrameAnimationFixture(s.stage.roots, 41003, {{41003, 2, 0.1f}});
    QteWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->retain();
    lightPointer(window, 4);
    window->onGoBtnClick(window->getGoButton());
    EXPECT_FALSE(window->getGoButton()->getIsTouchEnabled());
    EXPECT_EQ(window->getGoButton()->getChildrenCount(), 1u) << "the press's flash";
    // Six frames are 0.1 second, time for two dial steps, so a pointer still at 4 shows that the
    // dial has stopped. The result animation is not over yet, hence no completion.
    s.stage.director.step(6);
    EXPECT_EQ(owner.completions, 0);
    EXPECT_EQ(window->getPointerIndex(), 4);
    EXPECT_EQ(window->getCountdown(), 10);
    ASSERT_TRUE(s.stage.director.runUntil([&] { return owner.completions > 0; }, "the result's end", 2));
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(link.nextScore(), 5);
    // Completing again tells nobody anything.
    window->onOpCompleted(nullptr);
    EXPECT_EQ(owner.completions, 1);
    EXPECT_EQ(link.nextScore(300), std::nullopt);
    window->release();
}

TEST_F(QteWndTest, ATapOnTheGoButtonPressesIt)
{
    QteWnd* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->retain();
    s.stage.director.step();
    // The button's picture is 40 x 20, so (20, 10) is its middle. World heights count from the
    // bottom and the tap's from the top, hence the subtraction from 375.
    const Point centre = window->getGoButton()->convertToWorldSpace(Point(20, 10));
    s.stage.director.tap(Point(centre.x, 375 - centre.y));
    s.stage.director.step();
    EXPECT_EQ(owner.completions, 1);
    // Compared with the window's own score because the dial is running freely here; the point is
    // that the tap counts as one press, whichever pointer it meets.
    EXPECT_EQ(link.nextScore(), window->getScore());
    window->release();
}

TEST_F(QteWndTest, WithoutACallbackTheWindowStaysAndReportsNothing)
{
    // Built by hand because openWindow would set the callback. With no result animation on disk
    // the press would complete at once, so a window still on the UI node is due to the absent
    // callback.
    auto* window = new QteWnd();
    window->autorelease();
    ASSERT_TRUE(window->initWithQteId(kEngraving, true));
    scene->getUINode()->addChild(window);
    window->onGoBtnClick(window->getGoButton());
    EXPECT_EQ(window->getParent(), scene->getUINode());
    EXPECT_EQ(link.nextScore(300), std::nullopt);
}
} // namespace
