// Touch dispatch: targeted delegates by priority with claiming and swallowing, standard delegates in the reverse
// order of the last drawn frame's refreshes, changes during a dispatch, the layer's switch and touch coordinates.
#include "Director.h"
#include "HeadlessDirector.h"
#include "Layer.h"
#include "Scene.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {
// Layers that write each call into a shared log are put into a running scene, touched through the
// headless director, and judged by the order of the log. Enabled layers register themselves
// through registerWithTouchDispatcher when the scene runs them. Touches wait until the next step,
// which delivers them: targeted delegates first by priority, then standard ones in the reverse of
// their refresh order. Since refreshes happen in visit, a frame must be drawn after the scene
// changes and before a press, or the order would not match the new tree.
TouchDispatcher* dispatcher() { return Director::sharedDirector()->getTouchDispatcher(); }

// A standard delegate at -128 that refreshes itself in its visit, as the widgets do, and logs "name:count" with
// the number of touches it was handed.
struct StandardLayer : Layer {
    StandardLayer(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    static StandardLayer* make(std::vector<std::string>* log, const std::string& name)
    {
        auto* layer = new StandardLayer(log, name);
        // The caller gets no reference of its own. A layer that is not added to a parent soon has
        // to be retained.
        layer->autorelease();
        // Switching touch on here does not register the layer yet; that happens once it is in a
        // running scene.
        layer->setIsTouchEnabled(true);
        return layer;
    }
    void registerWithTouchDispatcher() override
    {
        // Counted so that a test can see a repeated registration, which the log would not show.
        ++registrations;
        dispatcher()->addStandardDelegate(this, -128);
    }
    void visit() override
    {
        // Refreshing before the children are visited puts the parent earlier in the order. As the
        // order is served in reverse, the children get the touch before it. A hidden or disabled
        // layer does not refresh and is passed over.
        if (getIsTouchEnabled() && getIsVisible())
            dispatcher()->refreshStandardDelegate(this);
        Layer::visit();
    }
    // The count is logged before the set can be emptied, so each entry shows what this layer was
    // handed. The began phase has an empty suffix, giving "name:1", while the others give "name
    // moved:1" or "name ended:1".
    void handle(TouchSet* touches, const char* phase)
    {
        log->push_back(name + phase + ":" + std::to_string(touches->count()));
        // The callback may take this layer out of the scene, and a member is read right after it,
        // so the dispatcher must keep the layer alive for the whole call.
        if (onTouch)
            onTouch();
        // The set is shared by the delegates of one dispatch, so emptying it changes what the
        // later ones receive.
        if (uses)
            touches->removeAllObjects();
    }
    void ccTouchesBegan(TouchSet* touches, TouchEvent*) override { handle(touches, ""); }
    void ccTouchesMoved(TouchSet* touches, TouchEvent*) override { handle(touches, " moved"); }
    void ccTouchesEnded(TouchSet* touches, TouchEvent*) override { handle(touches, " ended"); }
    std::vector<std::string>* log;
    std::string name;
    bool uses = false;
    int registrations = 0;
    // Runs in each phase that reaches handle, so on the release as well as on the press.
    std::function<void()> onTouch;
};

// A targeted delegate that claims (or not) and swallows (or not).
struct TargetedLayer : Layer {
    TargetedLayer(std::vector<std::string>* log, std::string name, int priority, bool claims, bool swallows)
        : log(log), name(std::move(name)), priority(priority), claims(claims), swallows(swallows)
    {
    }
    static TargetedLayer* make(std::vector<std::string>* log, const std::string& name, int priority, bool claims,
                               bool swallows)
    {
        auto* layer = new TargetedLayer(log, name, priority, claims, swallows);
        layer->autorelease();
        layer->setIsTouchEnabled(true);
        return layer;
    }
    // Lower priorities are asked first. Whether a claim swallows is fixed at registration, not
    // decided for each touch.
    void registerWithTouchDispatcher() override { dispatcher()->addTargetedDelegate(this, priority, swallows); }
    // The return value decides whether this delegate is sent the touch's later phases.
    bool ccTouchBegan(Touch*, TouchEvent*) override
    {
        log->push_back(name);
        return claims;
    }
    void ccTouchMoved(Touch*, TouchEvent*) override { log->push_back(name + " moved"); }
    void ccTouchEnded(Touch*, TouchEvent*) override { log->push_back(name + " ended"); }
    void ccTouchCancelled(Touch*, TouchEvent*) override { log->push_back(name + " cancelled"); }
    std::vector<std::string>* log;
    std::string name;
    int priority;
    bool claims;
    bool swallows;
};

struct TouchDispatcherTest : ::testing::Test {
    void SetUp() override { scene = headless.runScene(); }
    // A press at a point and its release; the log keeps what the press did.
    void press()
    {
        log.clear();
        headless.touchBegan(Point(100, 100));
        headless.step();
        // The release logs its own "ended" entries. The press is copied first and put back at the
        // end, while the release still goes through so that no touch stays down between presses.
        std::vector<std::string> pressed = log;
        headless.touchEnded(Point(100, 100));
        headless.step();
        log = pressed;
    }
    // Declared above the director so that it is destroyed after it: layers hold a pointer to this
    // log.
    std::vector<std::string> log;
    HeadlessDirector headless;
    Scene* scene = nullptr;
};
} // namespace

TEST_F(TouchDispatcherTest, StandardDelegatesGoTopmostFirstChildBeforeParentAndSkipWhatWasNotDrawn)
{
    StandardLayer* parent = StandardLayer::make(&log, "parent");
    StandardLayer* child1 = StandardLayer::make(&log, "child1");
    StandardLayer* child2 = StandardLayer::make(&log, "child2");
    StandardLayer* sibling = StandardLayer::make(&log, "sibling");
    StandardLayer* hidden = StandardLayer::make(&log, "hidden");
    parent->addChild(child1, 0);
    parent->addChild(child2, 1);
    scene->addChild(parent, 0);
    scene->addChild(sibling, 1);
    scene->addChild(hidden, 2);
    hidden->setIsVisible(false);
    // Registered, but never refreshes: it is not drawn as a touch target.
    auto* plain = new Layer();
    plain->setIsTouchEnabled(true);
    scene->addChild(plain);
    // The scene holds the layer now, so the reference made by new is given up.
    plain->release();
    // This frame refreshes parent, child1, child2 and sibling in that order. Reversed, it gives
    // the expected list, with the hidden layer and the plain one absent.
    headless.step();
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"sibling:1", "child2:1", "child1:1", "parent:1"}));
    // Order follows the drawing: after a reorder the parent is drawn last and served first.
    scene->reorderChild(parent, 5);
    // The frame now visits sibling, parent, child1 and child2. Without this step the press would
    // still follow the old order.
    headless.step();
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"child2:1", "child1:1", "parent:1", "sibling:1"}));
}

TEST_F(TouchDispatcherTest, AnEmptiedSetStillReachesTheLaterDelegates)
{
    StandardLayer* back = StandardLayer::make(&log, "back");
    StandardLayer* front = StandardLayer::make(&log, "front");
    scene->addChild(back);
    scene->addChild(front);
    // The front layer empties the set after logging it. The one behind is still called, with a
    // count of 0.
    front->uses = true;
    headless.step();
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"front:1", "back:0"}));
}

TEST_F(TouchDispatcherTest, TargetedDelegatesComeFirstByPriorityAndASwallowingClaimBlocksEveryStandardOne)
{
    StandardLayer* standard = StandardLayer::make(&log, "standard");
    scene->addChild(standard);
    scene->addChild(TargetedLayer::make(&log, "late", 10, true, false));
    // Set to swallow but never claiming: swallowing has an effect only together with a claim.
    scene->addChild(TargetedLayer::make(&log, "refuses", -5, false, true));
    // The lowest possible int comes before the other priorities, so this claim hides the touch
    // from the two targeted layers as well.
    TargetedLayer* overlay = TargetedLayer::make(&log, "overlay", INT_MIN, true, true);
    scene->addChild(overlay);
    headless.step();
    // The claim takes the touch's later phases too, and only the claimer sees them.
    headless.touchBegan(Point(100, 100));
    headless.touchMoved(Point(110, 100));
    headless.touchEnded(Point(110, 100));
    // A single step delivers the three waiting phases in the order they were made.
    headless.step();
    EXPECT_EQ(log, (std::vector<std::string>{"overlay", "overlay moved", "overlay ended"}));
    log.clear();
    headless.touchBegan(Point(100, 100), 1);
    headless.touchCancelled(Point(100, 100), 1);
    // The cancel ended this touch, so the later move reaches nobody.
    headless.touchMoved(Point(100, 100), 1);
    headless.step();
    EXPECT_EQ(log, (std::vector<std::string>{"overlay", "overlay cancelled"}));
    // Without the overlay: a refusal passes the touch on, a claim without swallowing shares it.
    overlay->removeFromParentAndCleanup(true);
    headless.step();
    press();
    // Priority -5 is asked before 10, and the standard layer follows although it was added first.
    // It still counts one touch because the claim at 10 does not swallow.
    EXPECT_EQ(log, (std::vector<std::string>{"refuses", "late", "standard:1"}));
}

TEST_F(TouchDispatcherTest, ADelegateThatDestroysALaterOneAndOneThatRemovesItselfAreSafe)
{
    StandardLayer* window = StandardLayer::make(&log, "window");
    StandardLayer* closeButton = StandardLayer::make(&log, "close");
    StandardLayer* selfRemoving = StandardLayer::make(&log, "self");
    scene->addChild(window);
    window->addChild(closeButton);
    scene->addChild(selfRemoving);
    // The button is a child of the window, so it takes itself out of the scene along with its
    // parent while its own callback is running.
    closeButton->onTouch = [window] { window->removeFromParentAndCleanup(true); };
    // Switching touch off unregisters the layer in the middle of the dispatch, before it is
    // removed.
    selfRemoving->onTouch = [selfRemoving] {
        selfRemoving->setIsTouchEnabled(false);
        selfRemoving->removeFromParentAndCleanup(true);
    };
    headless.step();
    press();
    // The window is detached and freed, but it still had its turn in the dispatch that closed it.
    EXPECT_EQ(log, (std::vector<std::string>{"self:1", "close:1", "window:1"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A second press finds neither delegates left in the dispatcher nor an order pointing to freed
    // layers.
    press();
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchDispatcherTest, DelegatesAddedDuringADispatchAreServedFromTheNextOne)
{
    StandardLayer* first = StandardLayer::make(&log, "first");
    scene->addChild(first);
    TargetedLayer* newcomer = TargetedLayer::make(&log, "newcomer", 0, false, false);
    // The layer is created before it has a parent, so this reference keeps it alive through the
    // steps until the callback adds it.
    newcomer->retain();
    first->onTouch = [this, newcomer] {
        // The callback runs again on the release and the second press, when the layer already has
        // a parent and must not be added twice.
        if (!newcomer->getParent())
            scene->addChild(newcomer);
    };
    headless.step();
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"first:1"}));
    // Registration has taken effect by the end of the press, though the new layer was not asked
    // about that touch.
    EXPECT_TRUE(dispatcher()->isRegistered(newcomer));
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"newcomer", "first:1"}));
    newcomer->release();
}

TEST_F(TouchDispatcherTest, TheLayerSwitchRegistersWhileRunningAndOnlyOnChange)
{
    // Made without autorelease, so that the count checked at the end has no pending pool reference
    // in it.
    auto* layer = new StandardLayer(&log, "layer");
    layer->setIsTouchEnabled(true);
    // Enabled but not yet in a running scene, the layer is unknown to the dispatcher.
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher()->isRegistered(layer));
    // Setting the value it already has must not register it again, so the count below stays at 1.
    layer->setIsTouchEnabled(true);
    EXPECT_EQ(layer->registrations, 1);
    layer->setIsTouchEnabled(false);
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    layer->setIsTouchEnabled(true);
    EXPECT_EQ(layer->registrations, 2);
    // The switch is still on here; leaving the scene is enough to unregister.
    layer->removeFromParentAndCleanup(true);
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    // Registration holds the layer; unregistered, the test's own reference is the last.
    EXPECT_EQ(layer->retainCount(), 1u);
    layer->release();
}

TEST(TouchCoordinates, TouchesArriveAtTheNextFrameInViewGlAndNodeSpaceAtContentScaleOneAndTwo)
{
    for (float scale : {1.0f, 2.0f}) {
        // Declared outside the director's scope, as the probe writes to it through a pointer.
        std::vector<Point> seen;
        struct Probe : Layer {
            bool ccTouchBegan(Touch* touch, TouchEvent*) override { return record(touch); }
            void ccTouchMoved(Touch* touch, TouchEvent*) override { record(touch); }
            // Adds four points for each phase: view, previous view, GL and node space. Returning
            // true claims the touch, without which the move would not arrive.
            bool record(Touch* touch)
            {
                seen->push_back(touch->locationInView());
                seen->push_back(touch->previousLocationInView());
                seen->push_back(touch->getLocation());
                seen->push_back(convertTouchToNodeSpace(touch));
                return true;
            }
            void registerWithTouchDispatcher() override { dispatcher()->addTargetedDelegate(this, 0, true); }
            std::vector<Point>* seen = nullptr;
        };
        HeadlessDirector headless(scale);
        Scene* scene = headless.runScene();
        auto* probe = new Probe();
        probe->seen = &seen;
        // Away from the origin, so that node space differs from GL space by (90, 300).
        probe->setPosition(Point(90, 300));
        probe->setIsTouchEnabled(true);
        scene->addChild(probe);
        probe->release();
        headless.touchBegan(Point(100, 50));
        // Touches are queued: nothing may be recorded before the step.
        EXPECT_TRUE(seen.empty());
        headless.step();
        headless.touchMoved(Point(120, 40));
        headless.step();
        // View y runs down and GL y up, here with a sum of 375: 375 - 50 = 325 and 375 - 40 = 335.
        // Node space subtracts the position, so (100, 325) becomes (10, 25). A new touch has its
        // own place as the previous one. The same numbers hold for both scales, as they are points
        // and not pixels.
        EXPECT_EQ(seen, (std::vector<Point>{Point(100, 50), Point(100, 50), Point(100, 325), Point(10, 25),
                                            Point(120, 40), Point(100, 50), Point(120, 335), Point(30, 35)}))
            << "content scale " << scale;
    }
}
