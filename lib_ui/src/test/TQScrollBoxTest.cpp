// The scroll box through drawn frames and injected touches: its clamps, the children it hands to its content
// node, inertia, bounce-back and snapping, the scroll events, touch sharing with the delegates served after it
// and with buttons inside it, its sliders, and culling.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "ScrollBoxArt.h"
#include "ScrollEvent.h"
#include "TQButton.h"
#include "TQScrollBox.h"
#include "TQSlider.h"
#include "TempResourceRoots.h"
#include "TouchCounter.h"
#include "TouchSet.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// Set on each box that addBox makes and expected back in the scroll events: the handler receives
// the tag of the box first and the event second.
constexpr int kTag = 9;

// The box's own children as the engine keeps them: the content node, then the horizontal and vertical sliders.
SceneNode* rawChild(TQScrollBox* box, unsigned int index)
{
    // The qualified call reads the engine's own child list. The box's getChildren answers with the
    // children of the content node instead, so without the qualifier these indices would reach
    // what a test added.
    return box->SceneNode::getChildren()->objectAtIndex(index);
}
SceneNode* contentOf(TQScrollBox* box) { return rawChild(box, 0); }
TQSlider* horizontalSliderOf(TQScrollBox* box) { return dynamic_cast<TQSlider*>(rawChild(box, 1)); }
TQSlider* verticalSliderOf(TQScrollBox* box) { return dynamic_cast<TQSlider*>(rawChild(box, 2)); }

// A node whose size and place tests can see, for the content and for parents.
TQNode* plainNode(const Size& size, const Point& at)
{
    TQNode* node = TQNode::node();
    node->setContentSize(size);
    node->setPosition(at);
    return node;
}

// The members are built in declaration order, which the later ones rely on: finger is constructed
// from director, and handler is taken from engine. The scene waits for SetUp, so the art is on
// disk before a test can create a box.
struct TQScrollBoxTest : ::testing::Test {
    void SetUp() override
    {
        writeScrollBoxArt(roots);
        scene = director.runScene();
    }

    // A 320x100 box at world (100, 50) over a content of the size, drawn once with its first animation over.
    TQScrollBox* addBox(const Size& content = Size(640, 300), TQNode* parent = nullptr)
    {
        // With the box at (100, 50), the view covers world x 100 to 420 and y 50 to 150. The touch
        // positions in the tests are chosen against these edges.
        TQScrollBox* box = TQScrollBox::boxWithWidthHeight(320, 100);
        box->setPosition(Point(100, 50));
        box->setTag(kTag);
        if (parent)
            parent->addChild(box);
        else
            scene->addChild(box);
        box->setContentSize(content);
        // Twenty frames are a third of a second at 60 a second, just more than the 18 frames an
        // animated move of 0.3 s needs, so tests start from a content at rest.
        director.step(20);
        return box;
    }

    std::string scrollEvent(int event) const
    {
        // Must match the text the recording engine keeps for a call character by character, so the
        // arguments are joined by commas without spaces.
        return "callHandlerWithTwoInts(" + std::to_string(handler) + "," + std::to_string(kTag) + "," +
               std::to_string(event) + ")";
    }
    int scrollEvents(int event) const { return engine.countCalls(scrollEvent(event)); }

    // Drags the finger across the view at height 100 through the x positions, then lifts it at the last.
    void drag(const std::vector<float>& xs)
    {
        // The first x is only the press and each later one is a move: {400, 380, 360} gives two
        // moves of 20 to the left, which scroll the content by 40, and a lift at 360.
        finger.press(xs.front(), 100);
        for (std::size_t i = 1; i < xs.size(); ++i)
            finger.move(xs[i], 100);
        finger.lift(xs.back(), 100);
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    WorldTouch finger{director};
    RecordingScriptEngine engine;
    int handler = engine.newHandler();
    Scene* scene = nullptr;
};

TEST_F(TQScrollBoxTest, OffsetsAreHeldToTheContentBoundsAndTheContentNodeStandsAtTheMirroredOffset)
{
    // The bounds follow from content minus view. For 640x300 in 320x100 the offset runs from 0 to
    // 320 and from 0 to 200. Content of 200x50 gives 200 - 320 = -120 and 50 - 100 = -50, and both
    // limits fall together on that one place.
    struct Case {
        const char* name;
        Size content;
        // With relocate on, the setOffset without animation is clamped too. With it off, that form
        // may leave the bounds, which is what lets a drag overshoot.
        bool relocate;
        // 0 the clamping setOffset, 1 setOffset without animation, 2 relocateOffset.
        int form;
        Point asked;
        Point offset;
        // Only x changes its sign: offset (320, 200) puts the node at (-320, 200), since a larger
        // y offset moves the content up.
        Point contentAt;
    };
    const Case cases[] = {
        {"smaller content to its one place", Size(200, 50), false, 0, Point(0, 0), Point(-120, -50), Point(120, -50)},
        {"smaller content from below", Size(200, 50), false, 0, Point(-300, -10), Point(-120, -50), Point(120, -50)},
        {"larger content past the ends", Size(640, 300), false, 0, Point(500, 250), Point(320, 200), Point(-320, 200)},
        {"larger content below 0", Size(640, 300), false, 0, Point(-30, -40), Point(0, 0), Point(0, 0)},
        {"inside stays", Size(640, 300), false, 0, Point(100, 50), Point(100, 50), Point(-100, 50)},
        {"a drag step leaves the bounds", Size(640, 300), false, 1, Point(500, -10), Point(500, -10), Point(-500, -10)},
        {"relocate holds a drag step", Size(640, 300), true, 1, Point(500, -10), Point(320, 0), Point(-320, 0)},
        {"relocate offset moves nothing", Size(640, 300), false, 2, Point(500, 250), Point(320, 200), Point(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQScrollBox* box = addBox(c.content);
        box->setRelocate(c.relocate);
        // Starts each case from a known state. relocateOffset changes the offset alone, as the
        // last case shows, so the content node has to be put back to 0 by hand. Otherwise small
        // content would already stand at (120, -50) before the call under test.
        box->relocateOffset(Point(0, 0));
        contentOf(box)->setPosition(Point(0, 0));
        if (c.form == 0)
            box->setOffset(c.asked);
        else if (c.form == 1)
            box->setOffset(c.asked, false);
        else
            box->relocateOffset(c.asked);
        // Read before any frame is stepped: the offset takes its clamped target at once, while an
        // animated move brings the content node there over the next 18 frames.
        EXPECT_EQ(c.offset, box->getOffset());
        director.step(20);
        EXPECT_EQ(c.contentAt, contentOf(box)->getPosition());
        // Leaves the scene empty for the next case, which adds a box with the same tag at the same
        // place.
        box->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQScrollBoxTest, TapsOnContentSmallerThanTheViewLeaveItInItsOnePlace)
{
    TQScrollBox* box = addBox(Size(200, 50));
    // Repeated so that an error which adds a little to the offset with each tap would show. The 30
    // frames leave room for the end of the scroll and a move back of 0.3 s.
    for (int tap = 0; tap < 3; ++tap) {
        SCOPED_TRACE(tap);
        finger.press(300, 100);
        finger.lift(300, 100);
        director.step(30);
        EXPECT_EQ(Point(-120, -50), box->getOffset());
        EXPECT_EQ(Point(120, -50), contentOf(box)->getPosition());
    }
}

TEST_F(TQScrollBoxTest, DragsMoveTheContentWithTheFingerOnTheAxesThatScroll)
{
    TQScrollBox* box = addBox(Size(640, 300));
    box->setRelocate(true);
    finger.press(300, 80);
    finger.move(280, 120);
    // The finger went 20 left and 40 up. The offset grows by 20 in x and 40 in y, and the content
    // node follows the finger by (-20, 40).
    EXPECT_EQ(Point(20, 40), box->getOffset());
    EXPECT_EQ(Point(-20, 40), contentOf(box)->getPosition());
    finger.lift(280, 120);
    box->setScrollVertical(false);
    finger.press(300, 80);
    finger.move(280, 120);
    // The same finger path again: x goes from 20 to 40, while y keeps the 40 of the first drag
    // because the vertical axis is switched off.
    EXPECT_EQ(Point(40, 40), box->getOffset());
    finger.lift(280, 120);
    // Relocate mode: no inertia after the release.
    director.step(30);
    EXPECT_EQ(Point(40, 40), box->getOffset());
}

TEST_F(TQScrollBoxTest, ChildrenAndTheContentSizeGoToTheContentNodeWhileTheEngineKeepsItsOwn)
{
    TQScrollBox* box = addBox(Size(640, 300));
    TQNode* first = plainNode(Size(10, 10), Point(0, 0));
    TQNode* second = plainNode(Size(10, 10), Point(20, 0));
    box->addChild(first, 0, 4);
    box->addChild(second);
    EXPECT_EQ(contentOf(box), first->getParent());
    EXPECT_EQ(contentOf(box), second->getParent());
    // The public getters speak for the content node: two children and 640x300. The engine's own
    // view of the box still holds three children and the view size of 320x100.
    EXPECT_EQ(2u, box->getChildren()->count());
    EXPECT_EQ(first, box->getChildByTag(4));
    // Content node and the two sliders.
    EXPECT_EQ(3u, box->SceneNode::getChildren()->count());
    EXPECT_EQ(Size(640, 300), box->getContentSize());
    EXPECT_EQ(Size(320, 100), box->SceneNode::getContentSize());

    box->removeChildByTag(4, true);
    EXPECT_EQ(nullptr, first->getParent());
    // Moves the offset away from 0 first, so that the return to (0, 0) after the removal below is
    // a real change.
    box->setOffset(Point(200, 100), false);
    box->removeAllChildrenWithCleanup(true);
    // The list may be null or merely empty after the removal; the check accepts both.
    EXPECT_EQ(nullptr, box->getChildren() ? box->getChildren()->objectAtIndex(0) : nullptr);
    // Back to the view size, and the offset with it.
    EXPECT_EQ(Size(320, 100), box->getContentSize());
    EXPECT_EQ(Point(0, 0), box->getOffset());
    // Removing all children empties the content node only. The content node and the sliders have
    // to survive it, or the box could no longer scroll.
    EXPECT_EQ(3u, box->SceneNode::getChildren()->count());
}

TEST_F(TQScrollBoxTest, ADragPastTheEndStaysOutsideUntilTheFirstInertiaFrameBouncesItBackIn300ms)
{
    TQScrollBox* box = addBox(Size(640, 300));
    box->luaSetScroll(handler);
    finger.press(400, 100);
    // Begin_Scroll comes with the press itself, before the finger has moved.
    EXPECT_EQ(1, scrollEvents(Begin_Scroll));
    finger.move(300, 100);
    finger.move(100, 100);
    finger.move(0, 100);
    // The finger travelled 400 and the offset followed it in full, 80 past the limit of 320. The
    // drag itself does not clamp here because relocate is off.
    EXPECT_EQ(Point(400, 0), box->getOffset());
    EXPECT_EQ(Point(-400, 0), contentOf(box)->getPosition());

    director.touchEnded(WorldTouch::screen(0, 100));
    int frames = 0;
    // The offset jumps to the limit in the frame that starts the bounce, which makes that frame
    // easy to find. The cap of three frames keeps the loop finite if the bounce does not start.
    while (box->getOffset() != Point(320, 0) && frames < 3) {
        director.step();
        ++frames;
    }
    ASSERT_EQ(Point(320, 0), box->getOffset());
    // The move back takes 0.3 s, then End_Scroll.
    for (int frame = 1; frame < 18; ++frame) {
        director.step();
        EXPECT_EQ(0, scrollEvents(End_Scroll)) << frame;
    }
    // The 18th frame: 18 / 60 = 0.3 s. The loop above checked that the 17 frames before it sent no
    // End_Scroll.
    director.step();
    EXPECT_EQ(1, scrollEvents(End_Scroll));
    EXPECT_EQ(Point(-320, 0), contentOf(box)->getPosition());
}

TEST_F(TQScrollBoxTest, InertiaCoastsAtNinetyThreeHundredthsOfTheLastStepAndThenRestsWhereItStopped)
{
    TQScrollBox* box = addBox(Size(640, 300));
    box->luaSetScroll(handler);
    finger.press(400, 100);
    finger.move(390, 100);
    EXPECT_EQ(Point(10, 0), box->getOffset());
    director.touchEnded(WorldTouch::screen(390, 100));
    director.step();
    // The first frame repeats the last drag step of 10 in full, from 10 to 20. The slowing starts
    // with the second frame, which adds 10 * 0.93 = 9.3.
    EXPECT_FLOAT_EQ(20, box->getOffset().x);
    director.step();
    EXPECT_FLOAT_EQ(29.3f, box->getOffset().x);
    // Steps of 10 * 0.93^n drop below 1 after 32 frames, so 60 frames are enough for the coast to
    // end. The ten frames after that must change nothing.
    director.step(60);
    const float rest = box->getOffset().x;
    director.step(10);
    EXPECT_EQ(rest, box->getOffset().x);
    EXPECT_EQ(Point(-rest, 0), contentOf(box)->getPosition());
    // 10 / (1 - 0.93) at most, less the steps below 1.
    EXPECT_GT(rest, 130);
    // The coast can add no more than 142.9 to the 10 that were dragged, which makes 152.9.
    EXPECT_LT(rest, 153);
    EXPECT_EQ(1, scrollEvents(End_Scroll));
}

TEST_F(TQScrollBoxTest, TheRestingOffsetSnapsToTheNearerDivisionCell)
{
    struct Case {
        int divisions;
        float resting;
        float snapped;
    };
    // Four divisions give cells of 80 here. 130 is 30 from 160 and 50 from 80, so it goes up; 110
    // is 30 from 80 and goes down. A count of 0 or below switches snapping off, and the content
    // rests where it stopped.
    for (const Case& c : {Case{4, 130, 160}, Case{4, 110, 80}, Case{0, 130, 130}, Case{-2, 110, 110}}) {
        SCOPED_TRACE(std::to_string(c.divisions) + " " + std::to_string(c.resting));
        TQScrollBox* box = addBox(Size(640, 300));
        box->setDivisionCount(c.divisions);
        // The drag ends with a step of 1, so the one inertia step lands on the resting offset.
        drag({400, 400 - (c.resting - 2), 400 - (c.resting - 1)});
        // Resting at 130, the drag goes 400, 272, 271 and leaves the offset at 129. Inertia adds
        // 1, the following step of 0.93 is too small to count, and the remaining frames cover the
        // 0.3 s snap.
        director.step(25);
        EXPECT_FLOAT_EQ(c.snapped, box->getOffset().x);
        EXPECT_FLOAT_EQ(-c.snapped, contentOf(box)->getPosition().x);
        box->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQScrollBoxTest, OverlappingMovesEachEndWithEndScrollAndTheLastOneDecidesWhereTheContentStops)
{
    TQScrollBox* box = addBox(Size(640, 300));
    box->luaSetScroll(handler);
    box->setOffset(Point(100, 0));
    director.step(5);
    box->setOffset(Point(50, 0));
    // The second move began five frames after the first and ends 18 frames later, at frame 23 of
    // the 25 stepped. Replacing the first move does not swallow its End_Scroll, so two are
    // expected.
    director.step(20);
    EXPECT_EQ(2, scrollEvents(End_Scroll));
    EXPECT_EQ(Point(-50, 0), contentOf(box)->getPosition());
    // The count stayed at 0: the scroll a touch starts still ends with its own End_Scroll.
    finger.press(400, 100);
    finger.lift(400, 100);
    director.step(25);
    // The one Begin_Scroll belongs to the touch: the two moves made through setOffset sent
    // End_Scroll without a Begin_Scroll.
    EXPECT_EQ(1, scrollEvents(Begin_Scroll));
    EXPECT_EQ(3, scrollEvents(End_Scroll));
}

TEST_F(TQScrollBoxTest, APressDuringInertiaStopsItAtTheNextFrame)
{
    // Wide enough for the coast to stay clear of the end: 200 dragged plus at most 100 / 0.07 =
    // 1429 is 1629, below the limit of 2000 - 320 = 1680. No bounce can be mistaken for the stop.
    TQScrollBox* box = addBox(Size(2000, 300));
    drag({400, 300, 200});
    director.step(3);
    const float coasting = box->getOffset().x;
    EXPECT_GT(coasting, 200);
    // The finger stays down through the 30 frames, so the press alone has to end the coast; no
    // release or new drag is involved.
    finger.press(400, 100);
    EXPECT_EQ(coasting, box->getOffset().x);
    director.step(30);
    EXPECT_EQ(coasting, box->getOffset().x);
    EXPECT_EQ(-coasting, contentOf(box)->getPosition().x);
}

TEST_F(TQScrollBoxTest, OnlyAPressInsideTheViewOfAShownAttachedBoxStartsAScroll)
{
    struct Case {
        const char* name;
        Point press;
        bool visible;
        int begins;
    };
    // The view covers x 100 to 420 and y 50 to 150, so the two outside presses miss it by 10
    // points, one on each axis. The hidden box gets the same press that works when it is shown.
    const Case cases[] = {
        {"inside", Point(150, 60), true, 1},
        {"left of the view", Point(90, 60), true, 0},
        {"above the view", Point(150, 160), true, 0},
        {"hidden box", Point(150, 60), false, 0},
    };
    TQScrollBox* box = addBox(Size(640, 300));
    box->luaSetScroll(handler);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine keeps its calls across the loop; without clearing, the Begin_Scroll of the
        // first case would be counted in the later ones.
        engine.clearCalls();
        box->setIsVisible(c.visible);
        director.step();
        finger.press(c.press.x, c.press.y);
        finger.move(c.press.x - 50, c.press.y);
        EXPECT_EQ(c.begins, scrollEvents(Begin_Scroll));
        EXPECT_EQ(c.begins * 50.0f, box->getOffset().x);
        finger.lift(c.press.x - 50, c.press.y);
        // Long enough for the released drag of 50 to coast, reach the limit and bounce back. The
        // offset is then set to 0 directly, so the next case measures its own 50 points.
        director.step(80);
        box->setOffset(Point(0, 0), false);
    }
}

TEST_F(TQScrollBoxTest, ADelegateServedAfterTheBoxSeesNoTouchForTheMovesTheBoxUsed)
{
    TouchCounter* watcher = TouchCounter::make();
    scene->addChild(watcher);
    // The box is a child of the watcher and is served first, so the watcher sees what the box has
    // left over.
    TQScrollBox* box = addBox(Size(640, 300), watcher);
    // A drag on the box, then one beside it.
    drag({400, 380, 360});
    // The watcher is still called for both moves, but with a set of 0 touches: the box takes its
    // touch out of the set and does not stop the call.
    EXPECT_EQ((std::vector<unsigned int>{0, 0}), watcher->seenOnMove);
    director.step(60);
    watcher->seenOnMove.clear();
    // From x 50 to 40 the finger is left of the view, which begins at 100, so the touch stays in
    // the set and the watcher counts 1.
    drag({50, 40});
    EXPECT_EQ((std::vector<unsigned int>{1}), watcher->seenOnMove);
    // A box that does not scroll uses no touch, even for a drag across its view.
    box->setScroll(false);
    watcher->seenOnMove.clear();
    drag({400, 380});
    EXPECT_EQ((std::vector<unsigned int>{1}), watcher->seenOnMove);
}

TEST_F(TQScrollBoxTest, AButtonCarriedByTheDragBeyondTheThresholdIsCancelledNotClicked)
{
    TQScrollBox* box = addBox(Size(640, 300));
    TQButton* button = TQButton::button();
    button->setContentSize(Size(100, 40));
    button->setPosition(Point(100, 30));
    button->setTouchForce(false);
    const int clicked = engine.newHandler();
    const int cancelled = engine.newHandler();
    button->luaSetSelectorOnClicked(clicked);
    button->luaSetSelectorOnTouchCancel(cancelled);
    box->addChild(button);
    director.step(2);
    // The text ends after the comma, so a call counts whatever its argument is, and handler 1 is
    // not mistaken for 12.
    auto calls = [&](int h) { return engine.countCalls("callHandlerWithInt(" + std::to_string(h) + ","); };

    // A tap on the button clicks: the box does not take it.
    finger.press(250, 100);
    finger.lift(250, 100);
    EXPECT_EQ(1, calls(clicked));
    director.step(40);

    // The button sees each step of the content one move later: 3 and then 6 points.
    finger.press(250, 100);
    finger.move(247, 100);
    finger.move(244, 100);
    EXPECT_EQ(0, calls(cancelled));
    // By this third move the button has been carried 6 points and gives up its click, while the 3
    // points seen at the second move were still tolerated. The box itself is already at offset 9.
    finger.move(241, 100);
    EXPECT_EQ(1, calls(cancelled));
    EXPECT_EQ(9, box->getOffset().x);
    finger.lift(241, 100);
    // Still the single click of the tap before: a cancelled press sends no click on release.
    EXPECT_EQ(1, calls(clicked));
}

TEST_F(TQScrollBoxTest, SlidersShowTheVisibleShareOfTheContentAndShrinkWhenTheOffsetOvershoots)
{
    struct Case {
        Point offset;
        float horizontalLength;
        float horizontalX;
        float verticalLength;
        float verticalY;
    };
    // Length is view * view / content, cut to a whole number: 320 * 320 / 640 = 160 and 100 * 100
    // / 300 = 33. An overshoot is added to the content size: at -80 it is 320 * 320 / 720 = 142,
    // and at 250, which is 50 past 200, it is 100 * 100 / 350 = 28. The horizontal position is
    // held at 0 for a negative offset.
    const Case cases[] = {
        {Point(0, 0), 160, 0, 33, 100},
        {Point(160, 100), 160, 80, 33, 100 - 100.0f / 300 * 100},
        {Point(320, 200), 160, 160, 33, 100 - 200.0f / 300 * 100},
        {Point(-80, 250), 142, 0, 28, 100 - 250.0f / 350 * 100},
    };
    TQScrollBox* box = addBox(Size(640, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        box->setOffset(c.offset, false);
        TQSlider* horizontal = horizontalSliderOf(box);
        TQSlider* vertical = verticalSliderOf(box);
        EXPECT_EQ(Size(c.horizontalLength, 2.5f), horizontal->getContentSize());
        EXPECT_FLOAT_EQ(c.horizontalX, horizontal->getPosition().x);
        EXPECT_EQ(0, horizontal->getPosition().y);
        EXPECT_EQ(Size(2.5f, c.verticalLength), vertical->getContentSize());
        // The vertical slider stands at the right edge of the view, x 320, and the horizontal one
        // at y 0.
        EXPECT_EQ(320, vertical->getPosition().x);
        EXPECT_NEAR(c.verticalY, vertical->getPosition().y, 1e-4);
    }
}

TEST_F(TQScrollBoxTest, AnAnimatedMoveResizesTheSlidersEvenlyOver300ms)
{
    TQScrollBox* box = addBox(Size(640, 300));
    box->setOffset(Point(-320, 0), false);
    TQSlider* horizontal = horizontalSliderOf(box);
    // An overshoot of 320 gives 320 * 320 / 960 = 106.7, cut to 106. This is the length the
    // animated resize starts from.
    ASSERT_EQ(106, horizontal->getLength());
    box->setOffset(Point(0, 0));
    director.step(9);
    // Nine of 18 frames are half the way from 106 to 160: 106 + 54 / 2 = 133.
    EXPECT_NEAR(133, horizontal->getLength(), 0.01);
    director.step(11);
    EXPECT_FLOAT_EQ(160, horizontal->getLength());
    EXPECT_FLOAT_EQ(0, horizontal->getPosition().x);
    // A drag supersedes a move and a resize still running.
    box->setOffset(Point(320, 0));
    director.step(3);
    box->setOffset(Point(160, 0), false);
    // Long enough for the replaced move to 320 to have finished had it gone on; the slider would
    // then stand at 160 and not at 80.
    director.step(20);
    EXPECT_FLOAT_EQ(160, horizontal->getLength());
    EXPECT_FLOAT_EQ(80, horizontal->getPosition().x);
}

TEST_F(TQScrollBoxTest, SliderLengthsStayBetweenTwoPointsAndTheWindow)
{
    struct Case {
        bool horizontal;
        float asked;
        float length;
    };
    TQScrollBox* box = addBox();
    // The upper limits are the window's sides, 667 for the horizontal slider and 375 for the
    // vertical one. 374 and 50 lie inside the limits and pass unchanged. The thickness of 2.5 does
    // not depend on the length.
    for (const Case& c : {Case{true, 1, 2}, Case{true, -5, 2}, Case{true, 50, 50}, Case{true, 10000, 667},
                          Case{false, 1, 2}, Case{false, 10000, 375}, Case{false, 374, 374}}) {
        SCOPED_TRACE(std::to_string(c.horizontal) + " " + std::to_string(c.asked));
        TQSlider* slider = c.horizontal ? horizontalSliderOf(box) : verticalSliderOf(box);
        slider->setSize(c.asked);
        EXPECT_EQ(c.length, slider->getLength());
        EXPECT_EQ(2.5f, c.horizontal ? slider->getContentSize().height : slider->getContentSize().width);
    }
}

TEST_F(TQScrollBoxTest, EmptyContentAndAnEmptyViewGiveSlidersAsLongAsTheViewStandingAtZero)
{
    TQScrollBox* box = addBox(Size(0, 0));
    box->setVisibleHorizontalSlider(true);
    box->setVisibleVerticalSlider(true);
    director.step(20);
    // With no content there is no share to compute, so the slider fills the view instead of
    // dividing by a content size of 0.
    EXPECT_EQ(320, horizontalSliderOf(box)->getLength());
    EXPECT_EQ(0, horizontalSliderOf(box)->getPosition().x);
    EXPECT_EQ(100, verticalSliderOf(box)->getLength());
    EXPECT_EQ(100, verticalSliderOf(box)->getPosition().y);
    drag({400, 350, 300});
    director.step(40);
    // For content of 0 the one place is (0 - 320, 0 - 100), and the drag has to end there again.
    EXPECT_EQ(Point(-320, -100), box->getOffset());

    TQScrollBox* empty = TQScrollBox::boxWithWidthHeight(0, 0);
    scene->addChild(empty);
    // Four divisions of a view without width give a cell of 0, which the snapping must not divide
    // by. The direct call to deaccelerateScrolling below runs into this case, and the offset has
    // to stay at 0.
    empty->setDivisionCount(4);
    empty->setContentSize(Size(0, 0));
    director.step(20);
    // The view length of 0 is raised to the minimum slider length of 2.
    EXPECT_EQ(2, horizontalSliderOf(empty)->getLength());
    EXPECT_EQ(0, horizontalSliderOf(empty)->getPosition().x);
    empty->deaccelerateScrolling(0);
    EXPECT_EQ(Point(0, 0), empty->getOffset());
}

TEST_F(TQScrollBoxTest, TheSlidersDrawTheirCapsAndBodyAlongTheirLengthOnlyWhenShown)
{
    FrameCapture capture;
    TQScrollBox* box = addBox(Size(640, 300));
    box->setOffset(Point(160, 0), false);
    director.step();
    // Collects the recorded draws whose texture path contains the picture name; an empty result
    // means that the part was not drawn.
    auto quadsOf = [&](const char* picture) {
        std::vector<DrawCommand> found;
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.textureSource.find(picture) != std::string::npos)
                found.push_back(command);
        return found;
    };
    // Sliders are hidden until asked for, although their length and position are already kept up
    // to date.
    EXPECT_TRUE(quadsOf("h-slider-mid.png").empty());
    box->setVisibleHorizontalSlider(true);
    director.step();
    const char* const parts[] = {"h-slider-up.png", "h-slider-mid.png", "h-slider-down.png"};
    // The slider is 160 long at x 80 of the box, which stands at world x 100.
    const float lefts[] = {180, 181, 339};
    // The caps are 1 point wide each and the body fills the 158 between them: 180 to 181, 181 to
    // 339, 339 to 340. The parts have to meet without a gap or an overlap.
    const float rights[] = {181, 339, 340};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(parts[i]);
        std::vector<DrawCommand> quads = quadsOf(parts[i]);
        ASSERT_EQ(1u, quads.size());
        // Corners top-left, bottom-left, top-right, bottom-right.
        EXPECT_FLOAT_EQ(lefts[i], quads[0].points[1].x);
        EXPECT_FLOAT_EQ(rights[i], quads[0].points[3].x);
    }
    // Showing one slider does not show the other.
    EXPECT_TRUE(quadsOf("v-slider-mid.png").empty());
}

TEST_F(TQScrollBoxTest, ChildrenOutsideTheViewAreHiddenWhileDrawingAndShownWhenScrolledBack)
{
    TQScrollBox* box = addBox(Size(640, 300));
    TQNode* near = plainNode(Size(50, 50), Point(10, 10));
    TQNode* far = plainNode(Size(50, 50), Point(400, 10));
    box->addChild(near);
    box->addChild(far);
    // The visibility flags are written while a frame is drawn, so each check needs a step first.
    // At offset 0 the view shows content x 0 to 320, and the far child begins at 400.
    director.step();
    EXPECT_TRUE(near->getIsVisible());
    EXPECT_FALSE(far->getIsVisible());
    // The view now shows x 200 to 520: the near child ends at 60 and drops out, the far one at 400
    // to 450 comes in.
    box->setOffset(Point(200, 0), false);
    director.step();
    EXPECT_FALSE(near->getIsVisible());
    EXPECT_TRUE(far->getIsVisible());
    // Without culling the visibility stays as it was.
    box->setOffset(Point(0, 0), false);
    // Back at offset 0, culling would swap the two flags again. With it off, both keep the values
    // of the last culled frame.
    box->setIncreaseRender(false);
    director.step();
    EXPECT_FALSE(near->getIsVisible());
    EXPECT_TRUE(far->getIsVisible());
}

TEST_F(TQScrollBoxTest, TheViewScaleMultipliesTheWidgetAncestorsUpToTheFirstPlainNode)
{
    SceneNode* plain = SceneNode::node();
    plain->setScale(3);
    scene->addChild(plain);
    TQNode* outer = plainNode(Size(10, 10), Point(0, 0));
    outer->setScale(2);
    plain->addChild(static_cast<SceneNode*>(outer));
    TQNode* inner = plainNode(Size(10, 10), Point(0, 0));
    inner->setScaleX(0.5f);
    inner->setScaleY(4);
    outer->addChild(inner);
    TQScrollBox* box = TQScrollBox::boxWithWidthHeight(50, 50);
    EXPECT_EQ(Point(1, 1), box->getViewScale());
    box->setScale(7);
    inner->addChild(box);
    // x is 2 * 0.5 = 1 and y is 2 * 4 = 8. The box's own scale of 7 is left out, and the walk
    // stops at the plain node, so its 3 does not count either.
    EXPECT_EQ(Point(1, 8), box->getViewScale());
}

// At content scale 2, in a parent scaled 1.5 at (20, 30): the box at (10, 10) of the parent stands at world
// (35, 45) points, (70, 90) pixels.
TEST(TQScrollBoxPixels, TheScissorIsTheViewInPixelsTimesTheViewScaleWithAPixelMarginAndNothingIsDrawnOutside)
{
    TempResourceRoots roots;
    writeScrollBoxArt(roots);
    HeadlessDirector director(2);
    FrameCapture capture;
    Scene* scene = director.runScene();
    TQNode* parent = plainNode(Size(400, 300), Point(20, 30));
    parent->setScale(1.5f);
    scene->addChild(parent);
    TQScrollBox* box = TQScrollBox::boxWithWidthHeight(100, 50);
    box->setPosition(Point(10, 10));
    parent->addChild(box);
    // A fill reaching past the view on every side.
    TQNode* fill = plainNode(Size(400, 400), Point(-20, -20));
    fill->setBackgroundColor(Color4B(255, 0, 0, 255));
    box->addChild(fill);
    director.step();

    // The view starts at pixel (70, 90) and measures 300x150. One pixel of margin on each side
    // moves the origin to (69, 89) and makes the size 302x152.
    const Rect scissor(69, 89, 100 * 2 * 1.5f + 2, 50 * 2 * 1.5f + 2);
    int filled = 0;
    for (const DrawCommand& command : capture.recorder().commands()) {
        // The clear covers the whole frame and is not bound to the scissor, so only the other
        // draws are checked.
        if (command.kind == DrawCommand::Clear)
            continue;
        ++filled;
        EXPECT_TRUE(command.scissored);
        EXPECT_EQ(scissor, command.scissor);
    }
    // The fill is the only draw, as hidden sliders add none. The count also keeps the loop from
    // passing with nothing recorded.
    EXPECT_EQ(1, filled);
    const uint32_t red = 0xff0000ff, black = 0x000000ff;
    EXPECT_EQ(black, framePixel(68, 150));
    EXPECT_EQ(red, framePixel(69, 150));
    // The last red column is 69 + 302 - 1 = 370 and the last red row 89 + 152 - 1 = 240. Each edge
    // is probed on both sides, so a shift of one pixel fails.
    EXPECT_EQ(red, framePixel(370, 150));
    EXPECT_EQ(black, framePixel(371, 150));
    EXPECT_EQ(black, framePixel(200, 88));
    EXPECT_EQ(red, framePixel(200, 89));
    EXPECT_EQ(red, framePixel(200, 240));
    EXPECT_EQ(black, framePixel(200, 241));
}

} // namespace
