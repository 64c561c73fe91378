// Hints in the middle of the screen, the main scene's strip and the headers of its lines.
#include "ChatProcessorFixture.h"
#include "DesignUnits.h"
#include "Director.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TQMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace chatprocessorfixture;

// The tests put hints up through the processor, let simulated time pass with wait or
// director.runUntil, and then read the running list, the node positions and their parents. The
// helpers read the live list anew at each call, so an index names another hint once an older one
// has ended; index 0 is the oldest entry.
class ChatHintTest : public ChatProcessorTest {
protected:
    void TearDown() override
    {
        // The shared scheduler outlives a single test, so a scale of 2 left behind would halve the
        // hint times measured by the tests after it.
        Scheduler::sharedScheduler()->setTimeScale(1);
        ChatProcessorTest::TearDown();
    }

    const ObjectArray<TQDragNode>* hints() { return processor()->getRunningHints(); }
    TQDragNode* hint(unsigned int index) { return hints()->objectAtIndex(index); }
    float middleY() const { return scene->getUINode()->getContentSize().height / 2; }
    float aboveMiddle(unsigned int index) { return hint(index)->getPosition().y - middleY(); }
    // The indicator is a singleton that exists whether or not it is on screen, so having a parent
    // is what counts as shown.
    static bool overlayShown() { return TQActivityIndicator::getSingleton()->getParent() != nullptr; }
};

TEST_F(ChatHintTest, HintsStepUpAndEachLeavesAfterItsTime)
{
    double shownAt[3];
    const char* const texts[3] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        // Only the second and third hint wait, so the three start 0.3 s apart. The first is then
        // about 0.6 s old when the third comes, and all three still run.
        if (i > 0)
            wait(0.3f);
        shownAt[i] = director.simulatedSeconds();
        processor()->showHintWindow(texts[i]);
    }
    ASSERT_EQ(hints()->count(), 3u);
    // Each new hint lifts the ones before it by one step of 26.953125. The first was lifted twice
    // (53.90625), the second once, the newest not at all. The exact values also show that a hint's
    // own rise has not begun 0.6 s after it came.
    EXPECT_FLOAT_EQ(aboveMiddle(0), 53.90625f);
    EXPECT_FLOAT_EQ(aboveMiddle(1), 26.953125f);
    EXPECT_FLOAT_EQ(aboveMiddle(2), 0);
    TQDragNode* first = hint(0);
    // The extra reference keeps the node alive after the list and the UI node drop it, so that its
    // parent and its count can still be read below.
    first->retain();
    EXPECT_EQ(first->getParent(), scene->getUINode());
    // This is the largest 32-bit int, so no sibling can have a higher order than a hint.
    EXPECT_EQ(first->getZOrder(), 2147483647);
    EXPECT_FLOAT_EQ(first->getPosition().x, scene->getUINode()->getContentSize().width / 2);

    // The frame is 20 units larger than its label, which stands in its middle.
    const TQLabel* label = firstChild<TQLabel>(hint(2));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getText()), "three");
    EXPECT_FLOAT_EQ(hint(2)->getContentSize().width, label->getContentSize().width + DesignUnits::x(20));
    EXPECT_FLOAT_EQ(hint(2)->getContentSize().height, label->getContentSize().height + DesignUnits::y(20));
    EXPECT_FLOAT_EQ(label->getPosition().x, hint(2)->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(label->getPosition().y, hint(2)->getContentSize().height / 2);

    // 1.2 s after it came each goes, oldest first, rising up to 10 units on the way.
    const double frame = 1.0 / 60;
    ASSERT_TRUE(director.runUntil([&] { return hints()->count() == 2; }, "the first hint's end", 2));
    // The end is noticed only as frames run, hence a tolerance of two frames, about 0.033 s.
    EXPECT_NEAR(director.simulatedSeconds() - shownAt[0], 1.2, 2 * frame);
    EXPECT_EQ(first->getParent(), nullptr);
    // The one reference left is the test's own; a higher count would mean that the list or an
    // action still holds the node.
    EXPECT_EQ(first->retainCount(), 1u) << "the list let go of the hint that ended";
    first->release();
    ASSERT_TRUE(director.runUntil([&] { return hints()->count() == 1; }, "the second hint's end", 2));
    EXPECT_NEAR(director.simulatedSeconds() - shownAt[1], 1.2, 2 * frame);
    // The second hint ends 1.5 s after the start, when the third, which came at 0.6 s, is 0.9 s
    // old. Another 0.25 s brings it to 1.15 s, just short of its end at 1.2 s. No later hint has
    // lifted it, so its height comes from its own rise alone.
    wait(0.25f);
    EXPECT_GT(aboveMiddle(0), 0);
    EXPECT_LE(aboveMiddle(0), DesignUnits::y(10));
    ASSERT_TRUE(director.runUntil([&] { return hints()->count() == 0; }, "the third hint's end", 2));
    EXPECT_NEAR(director.simulatedSeconds() - shownAt[2], 1.2, 2 * frame);
    // Leaving the list is not enough: each hint's node must also be gone from the UI node.
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), 0u);
}

TEST_F(ChatHintTest, TimeScaleShortensAHint)
{
    // At twice the speed the 1.2 s of a hint pass in 0.6 s, which the checks at 0.55 s and 0.65 s
    // enclose.
    Scheduler::sharedScheduler()->setTimeScale(2);
    processor()->showHintWindow("fast");
    wait(0.55f);
    EXPECT_EQ(hints()->count(), 1u);
    wait(0.1f);
    EXPECT_EQ(hints()->count(), 0u);
}

TEST_F(ChatHintTest, HintClosesTheBusyOverlay)
{
    TQActivityIndicator::getSingleton()->show(8);
    ASSERT_TRUE(overlayShown());
    processor()->showHintWindow("done");
    // No time passes between the two calls, so the overlay has to close within showHintWindow
    // itself, not in a later frame.
    EXPECT_FALSE(overlayShown());
}

TEST_F(ChatHintTest, ClearingRemovesEveryHintAndNoEndStepRunsLater)
{
    processor()->showHintWindow("one");
    processor()->showHintWindow("two");
    TQDragNode* held = hint(0);
    // Held so that the node can still be examined once clearing has dropped it from the list.
    held->retain();
    processor()->clearVecRunImgLabel();
    EXPECT_EQ(hints()->count(), 0u);
    EXPECT_EQ(held->getParent(), nullptr);
    // An action left running could still carry out its end step on a list that by then holds other
    // hints.
    EXPECT_EQ(held->numberOfRunningActions(), 0u);
    processor()->showHintWindow("three");
    wait(1.1f);
    EXPECT_EQ(hints()->count(), 1u) << "an old end step would take the new hint away";
    held->release();
}

TEST_F(ChatHintTest, SceneChangeMidHintLeavesNoDanglingEntry)
{
    processor()->showHintWindow("old scene");
    TQDragNode* stale = hint(0);
    TQBaseScene* next = TQBaseScene::scene();
    director.director()->replaceScene(next);
    wait(0.1f);
    // The fixture's scene has to follow the change, because middleY measures against its UI node.
    scene = next;
    processor()->showHintWindow("new scene");
    ASSERT_EQ(hints()->count(), 2u);
    director.runUntil([&] { return hints()->count() == 1; }, "the new hint's end", 2);
    // The entry of the hint that ended went; the one the scene change stopped stays until the list is cleared.
    EXPECT_EQ(hint(0), stale);
    processor()->showHintWindow("again");
    // The stale entry still takes index 0, so the new hint is at index 1, and it starts in the
    // middle of the new scene.
    EXPECT_FLOAT_EQ(aboveMiddle(1), 0);
    processor()->clearVecRunImgLabel();
    EXPECT_EQ(hints()->count(), 0u);
}

TEST_F(ChatHintTest, WithoutARunningSceneNoHintShowsButTheOthersMoveAndTheOverlayCloses)
{
    processor()->showHintWindow("shown");
    TQActivityIndicator::getSingleton()->show(8);
    // A plain Scene is not a TQBaseScene, so getRunningScene returns null although the director
    // does have a scene.
    director.director()->replaceScene(Scene::node());
    wait(0.05f);
    ASSERT_EQ(TQBaseScene::getRunningScene(), nullptr);
    const float before = hint(0)->getPosition().y;
    processor()->showHintWindow("not shown");
    EXPECT_EQ(hints()->count(), 1u);
    // The older hint makes room by one step even though no new hint takes the place, so the step
    // does not depend on a running TQBaseScene.
    EXPECT_FLOAT_EQ(hint(0)->getPosition().y - before, DesignUnits::y(23));
    EXPECT_FALSE(overlayShown());
}

// The strip

TEST_F(ChatHintTest, StripShowsTheLatestLineInOneTextBox)
{
    TQImage* image = addStrip(400, 40);
    processor()->addMainSceneTextBox("*03first");
    processor()->addMainSceneTextBox("*05second");
    // Two lines leave a single child: the box with tag 1 shows the new text, and boxes do not pile
    // up.
    ASSERT_EQ(image->getChildrenCount(), 1u);
    auto* box = dynamic_cast<TQTextBox*>(image->getChildByTag(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->getText()), "*05second");
    // The box keeps the raw text with its colour code, while the parsed content holds only the
    // word, in colour 5.
    EXPECT_EQ(richTextSummary(box->getTextControl()), run("second", 5));
    EXPECT_FLOAT_EQ(box->getPosition().x, DesignUnits::x(40));
    EXPECT_FLOAT_EQ(box->getPosition().y, DesignUnits::y(5));
    // The cast to unsigned int drops the fraction, so the box has whole-number sides. A y(10) of
    // 11.71875, for example, would leave 28.28125 of the 40 and give a height of 28.
    EXPECT_EQ(box->getContentSize().width, static_cast<float>(static_cast<unsigned int>(400 - DesignUnits::x(50))));
    EXPECT_EQ(box->getContentSize().height, static_cast<float>(static_cast<unsigned int>(40 - DesignUnits::y(10))));
    EXPECT_EQ(box->getParserDelegate(), TQTextParser::getSingleton());
}

TEST_F(ChatHintTest, StripLineIsDroppedWithoutTheStripOrWithAnImageOfAnotherClass)
{
    // With the log emptied first, the warning looked for at the end can only come from this test.
    EngineLog::clearRecent();
    processor()->addMainSceneTextBox("nowhere");
    TQNode* strip = TQNode::node();
    strip->setTag(5);
    scene->getUINode()->addChild(strip);
    // The three calls each get one step further: no node with tag 5, then no child with tag 8 in
    // it, then such a child that is not an image. None of them may add a node.
    processor()->addMainSceneTextBox("no image");
    TQNode* notImage = TQNode::node();
    notImage->setTag(8);
    strip->addChild(notImage);
    processor()->addMainSceneTextBox("wrong class");
    EXPECT_EQ(notImage->getChildrenCount(), 0u);
    EXPECT_EQ(strip->getChildrenCount(), 1u);
    EXPECT_TRUE(EngineLog::contains("TQTypeCast: the node ")) << "the down-cast's warning";
    TQMessageBox::removeAllMessageBox();
}

// Headers of strip lines

TEST_F(ChatHintTest, ChatStrHeaders)
{
    const std::string me = "Me";
    // Channel 0 gives World, 1 Family and 2 Private. The player as sender becomes "I", or "To" and
    // the partner on channel 2, so {2, me, "Bob"} gives "*Private ToBob"; the player as the other
    // name becomes "[me]". Family lines without the local flag leave the other name out, and the
    // sender "Sys" gets "{S}" in place of the channel word.
    const struct {
        int channel;
        std::string name;
        std::string other;
        bool local;
        bool withLink;
        std::string expected;
    } cases[] = {
        {0, "Ann", "", false, false, "*03*World Ann~"},
        {0, "Ann", me, false, false, "*03*World Ann[me]~"},
        {0, "Ann", "Bob", false, false, "*03*World Ann@Bob~"},
        {0, me, "", false, false, "*03*World I~"},
        {2, me, "Bob", false, false, "*03*Private ToBob~"},
        {2, "Ann", me, false, false, "*03*Private Ann[me]~"},
        {1, "Sys", "", false, false, "*03*{S}Sys~"},
        {1, "Ann", "Bob", false, false, "*03*Family Ann~"},
        // The two forms no line uses.
        {0, "Ann", "Bob", false, true, "*03*World |Ann+Ann@Bob~"},
        {0, me, "Bob", true, true, "*03*World |Bob+Me~"},
        {1, "Ann", "Bob", true, false, "*03*Family Me@Bob~"},
        {2, "Ann", "Bob", true, false, "*03*Private Me~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processor()->getChatStr(c.channel, c.name, c.other, c.local, c.withLink).toStdString(), c.expected)
            << c.channel << " " << c.name << " " << c.other << " " << c.local << c.withLink;
    // An unknown channel only leaves its word empty; the colour code, the space, the name and the
    // closing "~" stay.
    EXPECT_EQ(processor()->getChatStr(7, "Ann", "", false, false).toStdString(), "*03* Ann~");
}

TEST_F(ChatHintTest, TestBoxCallBackRemovesTheNode)
{
    TQNode* node = TQNode::node();
    scene->getUINode()->addChild(node);
    processor()->onTestBoxCallBack(node);
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), 0u);
    // A null node has to be accepted; the test passes if the call simply returns.
    processor()->onTestBoxCallBack(nullptr);
}

} // namespace
