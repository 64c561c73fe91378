// The window stack on a running scene: push styles and their end step, the tag test, pop, modal add, remove,
// lookup with its stale entries, bring to top, remove all, and the controllers' one-shot clean-up.
#include "Director.h"
#include "LuaControllerEvent.h"
#include "StackFixture.h"
#include "TQButton.h"

#include <cmath>

using namespace TQEngine;

namespace {

using Stack = StackFixture;

// Runs the window stack on a headless scene and watches it through the place and scale of the
// windows and the events that reach the script handlers. A pop or removal changes the stack at
// once, while the window may stay attached for an exit animation, so tests check right after the
// call and again after wait. A new controller has to be stacked before the next tick or it loses
// its handler. Later tests detach windows at awkward moments and compare g_windowCount to see that
// they are freed.
constexpr int kPushEnded = LuaControllerEventPushEnded;
constexpr int kPopBegan = LuaControllerEventPopBegan;
constexpr int kAddEnded = LuaControllerEventAddEnded;
constexpr int kRemoveBegan = LuaControllerEventRemoveBegan;
constexpr int kBackToSelf = LuaControllerEventBackToSelf;

// Positions come out of float animation steps, so they are compared within 0.01 and not for
// equality.
bool near(const Point& a, const Point& b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

struct PushCase {
    // A plain int, so that the table can also hold 7, which is cast to the enum at the push.
    int style;
    // The named slides start a full screen and half a window out: 667 + 100 = 767 to the sides and
    // 375 + 50 = 425 up and down.
    Point start;
    // The slides end at the point given to the push; the scale and null styles stay at the
    // screen's centre, (333.5, 187.5), and take no notice of it.
    Point end;
    float startScale;
    // When the end step runs, in seconds after the push.
    float seconds;
};

// A 200x100 window on the 667x375 screen, pushed towards (300, 200); style 7 starts where it stands, (10, 20).
const PushCase kPushCases[] = {
    {NavigateStyleRightToLeft, Point(767, 187.5f), Point(300, 200), 1, 0.3f},
    {NavigateStyleLeftToRight, Point(-767, 187.5f), Point(300, 200), 1, 0.3f},
    {NavigateStyleBottomToTop, Point(333.5f, -425), Point(300, 200), 1, 0.3f},
    {NavigateStyleTopToBottom, Point(333.5f, 425), Point(300, 200), 1, 0.3f},
    {NavigateStyleScale, Point(333.5f, 187.5f), Point(333.5f, 187.5f), 0, 0.5f},
    {NavigateStyleNull, Point(333.5f, 187.5f), Point(333.5f, 187.5f), 1, 0.1f},
    {7, Point(10, 20), Point(300, 200), 1, 0.3f},
};

TEST_F(Stack, EachPushStyleStartsAndEndsWhereItShouldAndReportsOnceAfterItsAnimation)
{
    int guide = engine.newHandler();
    TQWindowController::luaSetSelectorOnGuide(guide);
    int tag = 0;
    for (const PushCase& c : kPushCases) {
        SCOPED_TRACE(c.style);
        TQWindowController* pushed = controller(++tag);
        pushed->getWindow()->setPosition(Point(10, 20));
        ASSERT_TRUE(stack->pushWindowController(pushed, Point(300, 200), static_cast<NavigateStyle>(c.style)));
        TQWindow* window = pushed->getWindow();
        EXPECT_EQ(ui(), window->getParent());
        EXPECT_EQ(ui(), window->getBgNode()->getParent());
        EXPECT_TRUE(near(c.start, window->getPosition()));
        EXPECT_EQ(c.startScale, window->getScaleX());
        EXPECT_FALSE(window->getBackButton()->getIsVisible());
        EXPECT_FALSE(window->getAutoCloseOnTouchSpace());

        engine.clearCalls();
        // Stops 0.05 s short of the end step, and the next wait goes 0.15 s beyond it: for 0.3
        // that is 0.25 with no event and 0.45 with both calls made.
        wait(c.seconds - 0.05f);
        EXPECT_TRUE(events(tag).empty());
        wait(0.2f);
        EXPECT_TRUE(near(c.end, window->getPosition()));
        EXPECT_EQ(1, window->getScaleX());
        // The controller's own handler comes before the guide, which gets the tag and 0.
        std::string pushedEvent = "callHandlerWithTwoInts(" + std::to_string(handlers[tag]) + "," +
                                  std::to_string(tag) + "," + std::to_string(kPushEnded) + ")";
        std::string guideCall = "callHandlerWithTwoInts(" + std::to_string(guide) + "," + std::to_string(tag) + ",0)";
        EXPECT_EQ((std::vector<std::string>{pushedEvent, guideCall}), engine.calls());
    }
    EXPECT_EQ(7u, stack->getWindowControllers()->count());
}

TEST_F(Stack, PushingATagAlreadyStackedIsRefusedUnlessThatWindowWasDetached)
{
    TQWindowController* first = controller(5);
    ASSERT_TRUE(stack->pushWindowController(first));
    wait(0.4f);
    TQWindowController* again = controller(5);
    EXPECT_FALSE(stack->pushWindowController(again));
    EXPECT_EQ(1u, stack->getWindowControllers()->count());
    EXPECT_EQ(nullptr, again->getWindow()->getParent());

    // A detached window makes its entry stale. The push then takes the place of that entry, so the
    // count stays at 1 instead of reaching 2.
    first->getWindow()->removeFromParentAndCleanup(true);
    EXPECT_TRUE(stack->pushWindowController(again));
    EXPECT_EQ(again, stack->topWindowController());
    EXPECT_EQ(1u, stack->getWindowControllers()->count());
}

TEST_F(Stack, APopReportsAtOnceAndDetachesAfterItsAnimationThenTheControllerBelowIsBackToItself)
{
    std::vector<TQWindowController*> pushed = pushAll({1, 2});
    TQWindowController* below = pushed[0];
    TQWindowController* top = pushed[1];
    TQWindow* window = hold(top->getWindow());
    Point shown = window->getPosition();

    // The pop has two parts. At once the event goes out, the entry leaves the stack and the
    // handler is released. The window stays attached and bound to its controller until the
    // animation ends, and only then does the controller below get its event.
    stack->popWindowController(NavigateStyleBottomToTop);
    EXPECT_EQ(std::vector<int>{kPopBegan}, events(2));
    EXPECT_EQ(below, stack->topWindowController());
    EXPECT_EQ(1, engine.releaseCount(handlers[2]));
    EXPECT_EQ(top, window->getBindWndCtrl());
    EXPECT_EQ(ui(), window->getParent());
    EXPECT_TRUE(events(1).empty());

    wait(0.1f);
    EXPECT_GT(window->getPosition().y, shown.y);
    wait(0.15f);
    EXPECT_EQ(nullptr, window->getParent());
    EXPECT_EQ(nullptr, window->getBgNode()->getParent());
    EXPECT_EQ(nullptr, window->getBindWndCtrl());
    EXPECT_EQ(std::vector<int>{kBackToSelf}, events(1));
    EXPECT_EQ(std::vector<int>{kPopBegan}, events(2));
}

TEST_F(Stack, APopSkipsStaleEntriesWithoutEvents)
{
    TQWindowController* stale = hold(pushAll({1, 2})[1]);
    stale->getWindow()->removeFromParentAndCleanup(true);
    // The stale entry 2 is dropped and the same call goes on to pop 1, so one pop empties a stack
    // of two.
    stack->popWindowController();
    EXPECT_TRUE(events(2).empty());
    EXPECT_EQ(std::vector<int>{kPopBegan}, events(1));
    EXPECT_EQ(0u, stack->getWindowControllers()->count());
    // The stale window's dim layer went with it.
    EXPECT_EQ(nullptr, stale->getWindow()->getBgNode()->getParent());
}

TEST_F(Stack, RemovingWithTheNullStyleIsOverBeforeItReturns)
{
    TQWindowController* top = pushAll({1, 2})[1];
    TQWindow* window = hold(top->getWindow());
    // No wait follows: with this style the detaching and the event to the controller below both
    // happen inside the call.
    stack->removeWindowController(top, NavigateStyleNull);
    EXPECT_EQ(std::vector<int>{kRemoveBegan}, events(2));
    EXPECT_EQ(nullptr, window->getParent());
    EXPECT_EQ(nullptr, window->getBgNode()->getParent());
    EXPECT_EQ(nullptr, window->getBindWndCtrl());
    EXPECT_EQ(std::vector<int>{kBackToSelf}, events(1));
    EXPECT_EQ(1u, stack->getWindowControllers()->count());
}

TEST_F(Stack, RemovingAMiddleControllerScalesItAwayAndTheUnchangedTopIsBackToItself)
{
    TQWindow* window = hold(pushAll({1, 2, 3})[1]->getWindow());
    // The window is still shrinking at 0.1 s and gone by 0.25. The event afterwards goes to 3, the
    // top, and not to 1, which lay directly below the removed one.
    stack->removeWindowControllerByTag(2);
    EXPECT_EQ(std::vector<int>{kRemoveBegan}, events(2));
    EXPECT_EQ(2u, stack->getWindowControllers()->count());
    wait(0.1f);
    EXPECT_LT(window->getScaleX(), 1);
    wait(0.15f);
    EXPECT_EQ(nullptr, window->getParent());
    EXPECT_EQ(std::vector<int>{kBackToSelf}, events(3));
    EXPECT_TRUE(events(1).empty());
}

TEST_F(Stack, RemoveAllWithoutAnimationTakesEveryWindowOffAndFiresNothing)
{
    std::vector<TQWindowController*> controllers = {hold(controller(1)), hold(controller(2)), hold(controller(3))};
    // One controller comes in by each way, as root, by push and by add, so the removal is checked
    // for all three.
    ASSERT_TRUE(stack->setRootWindowController(controllers[0]));
    stack->pushWindowController(controllers[1]);
    stack->addWindowController(controllers[2]);
    wait(0.4f);
    engine.clearCalls();
    stack->removeAllWindowControllers(false);
    EXPECT_EQ(0, eventCount());
    EXPECT_EQ(0u, stack->getWindowControllers()->count());
    EXPECT_EQ(0u, ui()->getChildrenCount());
    for (TQWindowController* c : controllers)
        EXPECT_EQ(1, engine.releaseCount(handlers[c->getTag()]));
}

TEST_F(Stack, RemoveAllWithAnimationRemovesFromTheTop)
{
    pushAll({1, 2});
    stack->removeAllWindowControllers(true);
    EXPECT_EQ(std::vector<int>{kRemoveBegan}, events(2));
    EXPECT_EQ(std::vector<int>{kRemoveBegan}, events(1));
    // find returns npos when the text is absent, so a smaller result means that it is there: the
    // first recorded call belongs to controller 2, the top.
    EXPECT_LT(engine.calls()[0].find(std::to_string(handlers[2]) + ",2,"), std::string::npos);
    wait(0.3f);
    EXPECT_EQ(0u, ui()->getChildrenCount());
}

TEST_F(Stack, AControllerNotStackedByTheNextTickLosesItsHandler)
{
    TQWindowController* late = hold(controller(1));
    TQWindowController* inTime = controller(2);
    stack->pushWindowController(inTime);
    // This tick is the deadline. Controller 1, not yet stacked, has its handler released, so
    // stacking it later brings no event, while 2 keeps its handler and still reports the end of
    // its push.
    director.step();
    EXPECT_EQ(1, engine.releaseCount(handlers[1]));
    EXPECT_EQ(0, engine.releaseCount(handlers[2]));
    wait(0.4f);
    EXPECT_EQ(std::vector<int>{kPushEnded}, events(2));
    stack->pushWindowController(late);
    wait(0.4f);
    EXPECT_TRUE(events(1).empty());
}

TEST_F(Stack, ARootIsShownAtOnceAndOnlyOnAnEmptyStack)
{
    TQWindowController* root = controller(1);
    EXPECT_FALSE(stack->setRootWindowController(nullptr));
    EXPECT_TRUE(stack->setRootWindowController(root));
    EXPECT_EQ(ui(), root->getWindow()->getParent());
    EXPECT_EQ(stack, root->bindNavigationController());
    EXPECT_FALSE(stack->setRootWindowController(controller(2)));
    wait(0.4f);
    EXPECT_EQ(0, eventCount());
    EXPECT_EQ(root, stack->rootWindowController());
}

TEST_F(Stack, AnAddedWindowScalesUpWithItsCloseButtonWhichRemovesTheTop)
{
    TQWindowController* added = controller(4);
    stack->addWindowController(added);
    TQWindow* window = hold(added->getWindow());
    // The window grows from a tenth of its size, and unlike a push it has no dim layer on the
    // screen.
    EXPECT_FLOAT_EQ(0.1f, window->getScaleX());
    EXPECT_EQ(nullptr, window->getBgNode()->getParent());
    wait(0.15f);
    EXPECT_TRUE(events(4).empty());
    wait(0.1f);
    EXPECT_EQ(std::vector<int>{kAddEnded}, events(4));
    EXPECT_FLOAT_EQ(1, window->getScaleX());

    // The close button sits in the window's top-right corner: (200, 100) in the window at the origin.
    director.tap(WorldTouch::screen(195, 95));
    EXPECT_EQ((std::vector<int>{kAddEnded, kRemoveBegan}), events(4));
    // Touch is off while the window leaves, so a second tap on the button cannot start another
    // removal.
    EXPECT_FALSE(window->getCloseButton()->getIsTouchEnabled());
    wait(0.3f);
    EXPECT_EQ(nullptr, window->getParent());
}

TEST_F(Stack, BringingAControllerToTheTopAddsItAgainModally)
{
    std::vector<TQWindowController*> pushed = pushAll({1, 2});
    TQWindowController* first = pushed[0];
    // This one is already on top, so the call sends no event.
    stack->bringWindowControllerToTop(pushed[1]);
    EXPECT_TRUE(events(2).empty());
    // The lower controller is taken out and added anew: the count stays at 2, the window starts
    // again at 0.1, and the event at the end is that of an add, not of a push.
    stack->bringWindowControllerToTop(first);
    EXPECT_EQ(first, stack->topWindowController());
    EXPECT_EQ(2u, stack->getWindowControllers()->count());
    EXPECT_EQ(ui(), first->getWindow()->getParent());
    EXPECT_FLOAT_EQ(0.1f, first->getWindow()->getScaleX());
    wait(0.3f);
    EXPECT_EQ(std::vector<int>{kAddEnded}, events(1));
}

TEST_F(Stack, TheLookupRemovesStaleEntriesOfTheTagWithTheirEventsAndFindsTheLiveOneBehind)
{
    std::vector<TQWindowController*> pushed = pushAll({9, 10, 11});
    TQWindowController* live = pushed[2];
    // After the retagging all three carry 9 and the first two become stale, so the lookup has to
    // clear two entries to reach the live one.
    pushed[1]->setTag(9);
    live->setTag(9);
    pushed[0]->getWindow()->removeFromParentAndCleanup(true);
    pushed[1]->getWindow()->removeFromParentAndCleanup(true);

    EXPECT_EQ(live, stack->getWindowControllerByTag(9));
    EXPECT_EQ(1u, stack->getWindowControllers()->count());
    EXPECT_EQ(2, engine.countCalls("callHandlerWithTwoInts("));
    // handlers is indexed by the tag a controller was made with, while the call carries the
    // present tag, hence handler 10 with tag 9 in the next check.
    EXPECT_EQ(1, engine.countCalls("callHandlerWithTwoInts(" + std::to_string(handlers[9]) + ",9,3)"));
    EXPECT_EQ(1, engine.countCalls("callHandlerWithTwoInts(" + std::to_string(handlers[10]) + ",9,3)"));
    // No back-to-self step for a stale entry: the live top heard nothing.
    EXPECT_TRUE(events(11).empty());
    wait(0.3f);
    EXPECT_EQ(2, eventCount());
}

// A controller whose remove hook pops the stack, as a script handler may.
struct PoppingController : TQWindowController {
    void onRemovBegan() override
    {
        // popOn stays null until a test sets it, so a removal before that does not pop.
        if (TQNavigationController* stack = popOn)
            stack->popWindowController();
    }
    TQNavigationController* popOn = nullptr;
};

TEST_F(Stack, TheLookupGoesOnSafelyWhenAHandlerPopsDuringIt)
{
    auto* popping = new PoppingController();
    controller(1, popping);
    TQWindowController* middle = controller(2);
    TQWindowController* top = controller(3);
    // The cast gives the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (TQWindowController* c : {static_cast<TQWindowController*>(popping), middle, top})
        stack->pushWindowController(c);
    wait(0.4f);
    top->setTag(1);
    popping->getWindow()->removeFromParentAndCleanup(true);
    popping->popOn = stack;
    // The stale bottom entry is removed first, and its hook pops the top, the other holder of tag
    // 1. The search therefore ends with nothing, and only controller 2 is left. The lookup must
    // not rely on a count or position taken before the hook ran.
    EXPECT_EQ(nullptr, stack->getWindowControllerByTag(1));
    EXPECT_EQ(middle, stack->topWindowController());
    EXPECT_EQ(1u, stack->getWindowControllers()->count());
}

TEST_F(Stack, AWindowDetachedDuringItsExitAnimationIsFreedWithItsController)
{
    int before = g_windowCount;
    TQWindowController* popped = pushAll({1})[0];
    stack->popWindowController();
    // Taken off in mid animation, the window cannot finish its exit, so freeing it and its
    // controller must not depend on the end step.
    popped->getWindow()->removeFromParentAndCleanup(true);
    director.step(2);
    EXPECT_EQ(before, g_windowCount);
}

// A controller whose pop hook takes its own window away, as a script handler may.
struct DetachingController : TQWindowController {
    // Runs inside popWindowController, so the stack finds the window already detached when it goes
    // on with the exit.
    void onPopBegan() override { getWindow()->removeFromParentAndCleanup(true); }
};

TEST_F(Stack, AWindowTakenAwayByItsPopHandlerIsFreedWithItsController)
{
    int before = g_windowCount;
    stack->pushWindowController(controller(1, new DetachingController()));
    wait(0.4f);
    stack->popWindowController();
    EXPECT_EQ(0u, stack->getWindowControllers()->count());
    director.step(2);
    EXPECT_EQ(before, g_windowCount);
}

TEST_F(Stack, AStaleWindowRemovedByTagIsFreedWithItsController)
{
    int before = g_windowCount;
    pushAll({1});
    // The window is gone before the removal starts, so nothing on the screen is left to animate
    // away.
    stack->topWindowController()->getWindow()->removeFromParentAndCleanup(true);
    stack->removeWindowControllerByTag(1);
    director.step(2);
    EXPECT_EQ(before, g_windowCount);
}

TEST_F(Stack, TheBackButtonOfAPushedWindowPopsIt)
{
    TQButton* back = pushAll({1})[0]->getWindow()->getBackButton();
    // A push leaves the back button hidden, so it has to be shown before it can take the tap.
    back->setIsVisible(true);
    director.step();
    // The back button's centre, left edge at 8 points, centred on the window's top edge.
    Point corner = back->convertToWorldSpace(Point(back->getContentSize().width / 2, back->getContentSize().height / 2));
    director.tap(WorldTouch::screen(corner.x, corner.y));
    EXPECT_EQ(std::vector<int>{kPopBegan}, events(1));
    // Off at once, so a second tap during the exit animation does not pop again.
    EXPECT_FALSE(back->getIsTouchEnabled());
}

TEST_F(Stack, ASceneReplacedDuringAnAnimationLeavesNothingBehind)
{
    int before = g_windowCount;
    pushAll({1, 2});
    // Both exits are under way when the scene is replaced, so the windows have to be freed with
    // the scene and not by their end steps.
    stack->popWindowController();
    stack->removeWindowControllerByTag(1);
    director.director()->replaceScene(TQBaseScene::scene());
    director.step(2);
    EXPECT_EQ(before, g_windowCount);
}

} // namespace
