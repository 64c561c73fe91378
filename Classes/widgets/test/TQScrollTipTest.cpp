// The announcement bar: one crossing in the cost time, the queue by key with its interruptions and drops, the
// begin and end events only at the empty and non-empty edges, touches passing through, and the backgrounds.
#include "TQScrollTip.h"

#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "RecordingScriptEngine.h"
#include "RichTextContents.h"
#include "SaturatingCast.h"
#include "Scene.h"
#include "TQButton.h"
#include "TQDragNode.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQText.h"
#include "TempResourceRoots.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace TQEngine;

namespace {

constexpr unsigned int kWidth = 300;
constexpr unsigned int kHeight = 40;
constexpr float kCostTime = 0.5f;
// The cost time in frames of a sixtieth of a second, 0.5 * 60 = 30; the two constants must change
// together.
constexpr int kCostFrames = 30;
constexpr float kFontSize = 14;

// Notes each code-side event with the number of script calls made before it.
struct EventRecorder : EngineObject {
    explicit EventRecorder(RecordingScriptEngine& scripts) : scripts(scripts) {}
    // The count gives the order of the two kinds of event: "begin 1024 after 0" means that the
    // code-side callback ran before any script call.
    void began(SceneNode* node) { events.push_back("begin " + std::to_string(node->getTag()) + " after " + calls()); }
    void ended(SceneNode* node) { events.push_back("end " + std::to_string(node->getTag()) + " after " + calls()); }
    std::string calls() const { return std::to_string(scripts.countCalls("callHandler")); }
    RecordingScriptEngine& scripts;
    std::vector<std::string> events;
};

// The text runs of a rich text, joined.
std::string shownText(const TQText* text)
{
    std::string shown;
    for (const std::string& entry : richTextContents(text)) {
        // For the entry text "hello" the opening part is 6 characters and the last quote is at
        // index 11, so 11 - 6 = 5 characters are taken. Searching from the end keeps quotes inside
        // the text.
        if (entry.rfind("text \"", 0) == 0)
            shown += entry.substr(6, entry.rfind('"') - 6);
    }
    return shown;
}

// Each test gets a bar with a short cost time and with both a script handler and a code-side
// callback on each edge. The bar is not in the scene until show() is called, and the texts seen
// crossing are collected in order.
struct ScrollTipTest : PoolDrainingTest {
    void SetUp() override
    {
        scene = director.runScene();
        tip = TQScrollTip::scrollTip(kWidth, kHeight, "ArialRoundedMTBold", kFontSize);
        ASSERT_NE(tip, nullptr);
        tip->setPosition(Point(100, 200));
        tip->setCostTime(kCostTime);
        tip->setluaOnScrollBegin(begin);
        tip->setluaOnScrollEnd(end);
        tip->setSelectorOnScrollBegin(recorder, nodeCallbackSelector(&EventRecorder::began));
        tip->setSelectorOnScrollEnd(recorder, nodeCallbackSelector(&EventRecorder::ended));
    }
    void TearDown() override
    {
        // Gives back the references taken in noteCrossing.
        for (EngineObject* node : seen)
            node->release();
        recorder->release();
        PoolDrainingTest::TearDown();
    }

    // A test that wants something behind the bar adds it to the scene before calling this.
    void show() { scene->addChild(tip); }

    // Null when no text is crossing, which is how the tests tell that the bar is empty.
    TQText* crossing() const { return dynamic_cast<TQText*>(tip->getChildByTag(TQScrollTip::kCrossingTag)); }

    // Notes the crossing text when it is a new one.
    void noteCrossing()
    {
        TQText* now = crossing();
        if (!now || (!seen.empty() && seen.back() == now))
            return;
        // Texts are told apart by address, so each one is held: a freed text's address could be
        // used again by the next and hide it.
        now->retain();
        seen.push_back(now);
        crossed.push_back(shownText(now));
    }

    // Frames until the bar is empty again (bounded), noting every crossing text.
    void runToTheEnd()
    {
        // At most 20 * 30 = 600 frames, enough for 20 crossings, so a bar that never empties fails
        // the test instead of hanging it.
        for (int frame = 0; frame < 20 * kCostFrames && crossing(); ++frame) {
            director.step();
            noteCrossing();
        }
    }

    int eventCalls(int handler) const
    {
        // 1024 is the bar's tag, so only calls that pass it count.
        return scripts.countCalls("callHandlerWithInt(" + std::to_string(handler) + ",1024)");
    }

    // Declared before the handlers and the recorder, which are made from it.
    RecordingScriptEngine scripts;
    int begin = scripts.newHandler();
    int end = scripts.newHandler();
    HeadlessDirector director;
    Scene* scene = nullptr;
    TQScrollTip* tip = nullptr;
    EventRecorder* recorder = new EventRecorder(scripts);
    std::vector<TQText*> seen;
    std::vector<std::string> crossed;
};

TEST_F(ScrollTipTest, MadeHiddenTaggedWithoutCullingAndTheDefaults)
{
    EXPECT_FALSE(tip->getIsVisible());
    EXPECT_EQ(tip->getTag(), 1024);
    EXPECT_FALSE(tip->getIncreaseRender());
    EXPECT_TRUE(tip->isKindOfClass(&TQScrollBox::classTQScrollBox));
    // Needs a fresh bar, as SetUp has changed the cost time of the fixture's own.
    EXPECT_FLOAT_EQ(TQScrollTip::scrollTip(10, 10, "ArialRoundedMTBold", 14)->getCostTime(), 10);
}

TEST_F(ScrollTipTest, ATextCrossesFromTheRightEdgeToItsWidthLeftOfZeroInTheCostTime)
{
    show();
    tip->addTextUnit("hello", 1);
    EXPECT_TRUE(tip->getIsVisible());
    // The event comes from within addTextUnit, before any frame, and the code-side callback goes
    // ahead of the script handler.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"begin 1024 after 0"});
    EXPECT_EQ(eventCalls(begin), 1);

    TQText* text = crossing();
    ASSERT_NE(text, nullptr);
    // The text is read after the bar has dropped it, so the test holds it.
    text->retain();
    const float a = TQLabel::labelWithStringFont("hello", "ArialRoundedMTBold", kFontSize)->getContentSize().width;
    ASSERT_GT(a, 0);
    // The text node is made wider than the measured string, but the distance it travels depends on
    // the measured width alone, as the end position shows.
    EXPECT_EQ(text->getWidth(), saturatingCast<unsigned int>(a + 23.4375f));
    const float h = static_cast<float>(text->getTextHeight());
    // Centres the text in height: with h 20 in the bar of 40 this is (40 - 20) * 0.5 + 20 = 30,
    // which leaves 10 above.
    const float y = (kHeight - h) * 0.5f + h;
    EXPECT_FLOAT_EQ(text->getPosition().x, kWidth);
    EXPECT_FLOAT_EQ(text->getPosition().y, y);
    EXPECT_EQ(shownText(text), "hello");

    director.step(kCostFrames / 2);
    // Halfway between 300 and -a. The tolerance is the travel of one frame plus 1: for a = 30 the
    // middle is 135 and the tolerance 330 / 30 + 1 = 12.
    EXPECT_NEAR(text->getPosition().x, (kWidth - a) / 2, (kWidth + a) / kCostFrames + 1);
    // 15 + 13 = 28 frames so far, two short of the full crossing; the four that follow make 32, so
    // the end must fall in between.
    director.step(kCostFrames / 2 - 2);
    EXPECT_EQ(text->getParent() != nullptr, true);
    EXPECT_EQ(eventCalls(end), 0);
    director.step(4);
    EXPECT_EQ(text->getParent(), nullptr);
    // The last step stops at the end point and does not overshoot it by part of a frame.
    EXPECT_NEAR(text->getPosition().x, -a, 1e-3);
    EXPECT_FALSE(tip->getIsVisible());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"begin 1024 after 0", "end 1024 after 1"}));
    EXPECT_EQ(eventCalls(end), 1);
    text->release();
}

TEST_F(ScrollTipTest, ALowerKeyRemovesTheCrossingTextAtOnceWithoutAnEvent)
{
    show();
    tip->addTextUnit("five", 5);
    noteCrossing();
    director.step(5);
    tip->addTextUnit("three", 3);
    noteCrossing();
    ASSERT_EQ(seen.size(), 2u);
    // No frame has run since the second text was added, so the swap happens inside addTextUnit.
    EXPECT_EQ(seen[0]->getParent(), nullptr);
    EXPECT_FLOAT_EQ(seen[1]->getPosition().x, kWidth);
    // The bar was not empty at any point between the two texts, so the swap is no edge and brings
    // no event.
    EXPECT_EQ(eventCalls(begin), 1);
    EXPECT_EQ(eventCalls(end), 0);
    runToTheEnd();
    // The key-5 text was dropped with the interruption.
    EXPECT_EQ(crossed, (std::vector<std::string>{"five", "three"}));
    EXPECT_EQ(eventCalls(begin), 1);
    EXPECT_EQ(eventCalls(end), 1);
}

// Texts added one after another with no frame between them, and those expected to cross, in order.
struct QueueCase {
    std::vector<std::pair<const char*, int>> adds;
    std::vector<std::string> crossed;
};

TEST_F(ScrollTipTest, TextsCrossLowestKeyFirstInOrderOfArrivalAndGreaterKeysAreDropped)
{
    show();
    // When a text starts, the waiting ones with a greater key are dropped. In the first case b5
    // starts after a3, which drops c7 and keeps d5. In the third, b interrupts a at once, but c
    // arrives after b has started and so waits its turn.
    const QueueCase cases[] = {
        {{{"a3", 3}, {"b5", 5}, {"c7", 7}, {"d5", 5}}, {"a3", "b5", "d5"}},
        {{{"x", 3}, {"y", 3}}, {"x", "y"}},
        {{{"a", 3}, {"b", 1}, {"c", 2}}, {"a", "b", "c"}},
        {{{"a", 5}, {"b", 7}, {"c", 6}}, {"a", "c"}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.adds.front().first + std::to_string(c.adds.size()));
        scripts.clearCalls();
        crossed.clear();
        for (const auto& [text, key] : c.adds) {
            tip->addTextUnit(text, key);
            // Noted after each add, because an interrupted text is gone before the first frame.
            noteCrossing();
        }
        runToTheEnd();
        EXPECT_EQ(crossed, c.crossed);
        EXPECT_EQ(eventCalls(begin), 1);
        EXPECT_EQ(eventCalls(end), 1);
        EXPECT_FALSE(tip->getIsVisible());
    }
}

TEST_F(ScrollTipTest, ATouchOnTheBarReachesWhatLiesBehindIt)
{
    TempResourceRoots roots;
    roots.writePng("img/behind.png", 200, 60, [](int, int) { return 0x808080ffu; });
    TQButton* behind = TQButton::button();
    behind->setBackgroundImage("img/behind.png");
    behind->setPosition(Point(120, 205));
    const int clicked = scripts.newHandler();
    behind->luaSetSelectorOnClicked(clicked);
    scene->addChild(behind);
    show();
    tip->addTextUnit("hello", 1);
    // One frame with everything in place before the finger comes down.
    director.step();
    WorldTouch finger(director);
    finger.press(150, 215);
    finger.move(170, 215);
    finger.lift(170, 215);
    EXPECT_EQ(scripts.countCalls("callHandlerWithInt(" + std::to_string(clicked)), 1);
    // The bar is a kind of scroll box, yet a finger moving 20 to the right across it must not
    // scroll it.
    EXPECT_EQ(tip->getOffset(), Point(0, 0));
}

TEST_F(ScrollTipTest, APictureOrAFrameLiesUnderTheTextsAndEachReplacesTheOther)
{
    TempResourceRoots roots;
    roots.writePng("img/bar.png", 40, 20, [](int, int) { return 0x808080ffu; });
    auto backgrounds = [&] {
        std::vector<TQNode*> found;
        for (EngineObject* child : tip->getChildren()->data()) {
            auto* node = dynamic_cast<TQNode*>(child);
            // The background is known by its order of -1, which puts it under the texts.
            if (node && node->getZOrder() == -1)
                found.push_back(node);
        }
        return found;
    };
    tip->setBkgImage("img/bar.png");
    std::vector<TQNode*> now = backgrounds();
    ASSERT_EQ(now.size(), 1u);
    auto* image = dynamic_cast<TQImage*>(now[0]);
    ASSERT_NE(image, nullptr);
    // The middle of the bar, half of 300 by 40, matching the centred anchor.
    EXPECT_EQ(image->getPosition(), Point(150, 20));
    EXPECT_EQ(image->getAnchorPoint(), Point(0.5f, 0.5f));
    tip->setBkgImage("img/bar.png", Rect(0, 0, 10, 10));
    // A second picture goes into the same image node, and no second node is added.
    EXPECT_EQ(backgrounds(), std::vector<TQNode*>{image});

    tip->setBkgFrame(27);
    now = backgrounds();
    ASSERT_EQ(now.size(), 1u);
    auto* frame = dynamic_cast<TQDragNode*>(now[0]);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getFrameVisibled());
    EXPECT_EQ(frame->getContentSize(), Size(kWidth, kHeight));

    tip->setBkgImage("img/missing.png");
    // A picture that can't be loaded still clears the old background, first a frame and below an
    // image.
    EXPECT_TRUE(backgrounds().empty());
    tip->setBkgImage("img/bar.png");
    tip->setBkgImage("img/missing.png");
    EXPECT_TRUE(backgrounds().empty());
}

} // namespace
