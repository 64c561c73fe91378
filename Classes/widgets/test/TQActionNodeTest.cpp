// The action node's builders, their end step (handler with the tag, then the node and maybe its parent leave),
// the repeating forms without one, and the scripts' call-with-node action.
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "Sequence.h"
#include "TQActionNode.h"
#include "TQCallFuncN.h"
#include "DelayTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using TQEngine::TQNode;

namespace {
// 0.5 s: 30 frames of 1/60 s.
constexpr float kDuration = 0.5f;
// Drives action nodes frame by frame through a headless director and compares the recorded script
// calls and the state of the target, the node and its parent with what is expected. SetUp puts a
// holder and a target on the running scene, and actionNode hangs a node with the shared end
// handler under the holder. The timed tests start a builder and step to the frame where its action
// must end, some stopping one frame earlier to see that nothing has ended yet. The frame count has
// to change together with the duration.
constexpr int kFrames = 30;

struct TQActionNodeTest : PoolDrainingTest {
    void SetUp() override
    {
        scene = director.runScene();
        holder = TQNode::node();
        scene->addChild(holder);
        target = SceneNode::node();
        // The builders copy this tag to the action node, so a handler call with 42 shows that the
        // copy was made.
        target->setTag(42);
        target->setPosition(Point(10, 20));
        scene->addChild(target);
    }
    // A node with the end handler, added to the holder.
    TQActionNode* actionNode(bool removeParent = false)
    {
        // Nodes made here share one handler, so endCalls counts the ends of all of them together.
        TQActionNode* node = TQActionNode::newActionNode(removeParent);
        node->luaActionEndFunction(handler);
        holder->addChild(node);
        return node;
    }
    // The text has to match the recorder's format exactly, as the tests compare whole strings.
    std::string endCall(int tag) const { return "callHandlerWithInt(" + std::to_string(handler) + "," + std::to_string(tag) + ")"; }
    int endCalls() const { return scripts.countCalls("callHandlerWithInt("); }
    // The handler calls made, without the releases of the nodes that went.
    std::vector<std::string> handlerCalls() const { return scripts.handlerCalls(); }

    // The order matters: handler is initialised by a call on scripts, and members are destroyed in
    // reverse, so the script engine outlives the director.
    RecordingScriptEngine scripts;
    int handler = scripts.newHandler();
    HeadlessDirector director;
    Scene* scene = nullptr;
    TQNode* holder = nullptr;
    SceneNode* target = nullptr;
};

void expectPoint(const Point& actual, const Point& expected)
{
    // Positions come from float steps over many frames, so a small absolute tolerance is allowed.
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}
} // namespace

TEST_F(TQActionNodeTest, MoveToCallsTheHandlerOnceWithTheTargetsTagThenTheNodeLeavesItsParent)
{
    TQActionNode* node = actionNode();
    // The end step takes the node from the holder, which drops the holder's reference; this one
    // keeps it for the getParent checks until the release at the end.
    node->retain();
    node->moveTo(target, kDuration, Point(110, 70));
    EXPECT_EQ(node->getTag(), 42);
    director.step(kFrames - 1);
    EXPECT_EQ(endCalls(), 0);
    EXPECT_EQ(node->getParent(), holder);
    director.step();
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{endCall(42)});
    expectPoint(target->getPosition(), Point(110, 70));
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(holder->getParent(), scene) << "the parent stays without removeParent";
    // Another full duration shows that the end step does not come again.
    director.step(kFrames);
    EXPECT_EQ(endCalls(), 1);
    node->release();
}

TEST_F(TQActionNodeTest, WithRemoveParentTheParentLeavesItsOwnParentToo)
{
    // The holder leaves the scene in this test and is still read afterwards.
    holder->retain();
    actionNode(true)->moveTo(target, kDuration, Point(0, 0));
    director.step(kFrames);
    EXPECT_EQ(endCalls(), 1);
    EXPECT_EQ(holder->getParent(), nullptr);
    // The node has left the holder too, and did not merely go along with it.
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    holder->release();
}

TEST_F(TQActionNodeTest, EachFiniteBuilderEndsInItsEndStateAndThenCallsTheEndStep)
{
    // run starts one builder, and check looks at the target after the last frame; the loop below
    // does the stepping and the handler checks they have in common.
    struct Case {
        const char* name;
        std::function<void(TQActionNode*, SceneNode*)> run;
        std::function<void(SceneNode*)> check;
    };
    // The expected values start from the loop's reset: position (10, 20), scale 2, rotation 0,
    // opacity 255. The By forms add to it, so moveBy ends at (10 + 5, 20 - 5) = (15, 15) and
    // BezierBy at (110, 20), while BezierTo ends at (100, 0) itself. For rotateBy the fifth
    // argument chooses the sign of the 45 degrees.
    const Case cases[] = {
        {"moveBy", [](TQActionNode* n, SceneNode* t) { n->moveBy(t, kDuration, Point(5, -5), false); },
         [](SceneNode* t) { expectPoint(t->getPosition(), Point(15, 15)); }},
        {"BezierTo",
         [](TQActionNode* n, SceneNode* t) { n->BezierTo(t, kDuration, Point(100, 0), Point(30, 80), Point(60, 80)); },
         [](SceneNode* t) { expectPoint(t->getPosition(), Point(100, 0)); }},
        {"BezierBy",
         [](TQActionNode* n, SceneNode* t) { n->BezierBy(t, kDuration, Point(100, 0), Point(30, 80), Point(60, 80)); },
         [](SceneNode* t) { expectPoint(t->getPosition(), Point(110, 20)); }},
        {"scaleAction", [](TQActionNode* n, SceneNode* t) { n->scaleAction(t, kDuration, 1, 0.5f, false); },
         [](SceneNode* t) {
             // The scale values are added, not set: 2 + 1 = 3 and 2 + 0.5 = 2.5.
             EXPECT_FLOAT_EQ(t->getScaleX(), 3);
             EXPECT_FLOAT_EQ(t->getScaleY(), 2.5f);
         }},
        {"fadeAction out", [](TQActionNode* n, SceneNode* t) { n->fadeAction(t, false, kDuration); },
         [](SceneNode* t) { EXPECT_EQ(t->getOpacity(), 0); }},
        {"fadeAction in",
         [](TQActionNode* n, SceneNode* t) {
             // The loop resets the opacity to 255, where a fade in would show no change.
             t->setOpacity(0);
             n->fadeAction(t, true, kDuration);
         },
         [](SceneNode* t) { EXPECT_EQ(t->getOpacity(), 255); }},
        {"moveToAndRotateBy",
         [](TQActionNode* n, SceneNode* t) { n->moveToAndRotateBy(t, kDuration, Point(50, 60), kDuration / 2, 90); },
         [](SceneNode* t) {
             expectPoint(t->getPosition(), Point(50, 60));
             EXPECT_FLOAT_EQ(t->getRotation(), 90);
         }},
        {"rotateBy positive", [](TQActionNode* n, SceneNode* t) { n->rotateBy(t, kDuration, 45, false, true, true); },
         [](SceneNode* t) { EXPECT_FLOAT_EQ(t->getRotation(), 45); }},
        {"rotateBy negative", [](TQActionNode* n, SceneNode* t) { n->rotateBy(t, kDuration, 45, false, false, false); },
         [](SceneNode* t) { EXPECT_FLOAT_EQ(t->getRotation(), -45); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one target, so what the case before left behind must go first.
        target->stopAllActions();
        target->setPosition(Point(10, 20));
        target->setScale(2);
        target->setRotation(0);
        target->setOpacity(255);
        // The comparison below is with the full list of handler calls, so it may hold this case's
        // call only.
        scripts.clearCalls();
        // Each case needs a new node, because the end step has removed the one before from the
        // holder.
        c.run(actionNode(), target);
        director.step(kFrames - 1);
        EXPECT_EQ(endCalls(), 0);
        director.step();
        EXPECT_EQ(handlerCalls(), std::vector<std::string>{endCall(42)});
        c.check(target);
    }
}

TEST_F(TQActionNodeTest, RunFlipXFlipsAtOnceAndEnds)
{
    actionNode()->runFlipX(target, true);
    // A flip has no duration, so a single frame brings both the flip and the end step.
    director.step();
    EXPECT_TRUE(target->isFlipX());
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{endCall(42)});
}

TEST_F(TQActionNodeTest, TheRepeatingFormsGoOnForEverWithoutTheEndStep)
{
    TQActionNode* mover = actionNode();
    // The move runs out and back: x goes from 10 to 40 in the first 30 frames and returns to 10 in
    // the next 30.
    mover->moveBy(target, kDuration, Point(30, 0), true);
    director.step(kFrames);
    expectPoint(target->getPosition(), Point(40, 20));
    director.step(kFrames);
    expectPoint(target->getPosition(), Point(10, 20)); // and back

    SceneNode* scaled = SceneNode::node();
    scene->addChild(scaled);
    actionNode()->scaleAction(scaled, kDuration, 1, 1, true);
    SceneNode* spun = SceneNode::node();
    scene->addChild(spun);
    // With the last flag false the turn goes on in one direction, 90 degrees per 30 frames, and
    // stands at 180 after 60. The rocked node below has it true and goes to -90 and back to 0.
    actionNode()->rotateBy(spun, kDuration, 90, true, true, false);
    SceneNode* rocked = SceneNode::node();
    scene->addChild(rocked);
    actionNode()->rotateBy(rocked, kDuration, 90, true, false, true);
    director.step(kFrames);
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 2);
    EXPECT_FLOAT_EQ(rocked->getRotation(), -90);
    director.step(kFrames);
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 1);
    EXPECT_FLOAT_EQ(spun->getRotation(), 180);
    // EXPECT_FLOAT_EQ allows only a few units in the last place, which is next to nothing around
    // 0, so this needs an absolute tolerance.
    EXPECT_NEAR(rocked->getRotation(), 0, 1e-3);
    // Six more durations give a wrongly attached end step time to show itself.
    director.step(kFrames * 6);
    EXPECT_EQ(endCalls(), 0);
    EXPECT_EQ(mover->getParent(), holder);
    EXPECT_EQ(mover->getTag(), 42);
}

TEST_F(TQActionNodeTest, JumpByTurnsTheTargetUprightOverHalfTheDuration)
{
    target->setRotation(30);
    actionNode()->jumpBy(target, kDuration, Point(40, 0), 25, 2);
    // The turn takes 15 of the jump's 30 frames.
    director.step(6);
    // From 30 degrees the turn makes 2 a frame: 30 - 6 * 2 = 18.
    EXPECT_NEAR(target->getRotation(), 18, 1e-3);
    director.step(9);
    EXPECT_NEAR(target->getRotation(), 0, 1e-3);
    // The target is upright at frame 15, but the end waits for the jump's other 15 frames.
    EXPECT_EQ(endCalls(), 0);
    director.step(15);
    EXPECT_NEAR(target->getRotation(), 0, 1e-3);
    // The jump adds (40, 0) to (10, 20) and comes down at its starting height.
    expectPoint(target->getPosition(), Point(50, 20));
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{endCall(42)});
}

TEST_F(TQActionNodeTest, ANullTargetDoesNothing)
{
    const std::function<void(TQActionNode*)> builders[] = {
        [](TQActionNode* n) { n->moveTo(nullptr, kDuration, Point(1, 1)); },
        [](TQActionNode* n) { n->moveBy(nullptr, kDuration, Point(1, 1), false); },
        [](TQActionNode* n) { n->moveBy(nullptr, kDuration, Point(1, 1), true); },
        [](TQActionNode* n) { n->BezierTo(nullptr, kDuration, Point(1, 1), Point(), Point()); },
        [](TQActionNode* n) { n->BezierBy(nullptr, kDuration, Point(1, 1), Point(), Point()); },
        [](TQActionNode* n) { n->jumpBy(nullptr, kDuration, Point(1, 1), 3, 1); },
        [](TQActionNode* n) { n->scaleAction(nullptr, kDuration, 1, 1, false); },
        [](TQActionNode* n) { n->scaleAction(nullptr, kDuration, 1, 1, true); },
        [](TQActionNode* n) { n->fadeAction(nullptr, true, kDuration); },
        [](TQActionNode* n) { n->moveToAndRotateBy(nullptr, kDuration, Point(1, 1), kDuration, 9); },
        [](TQActionNode* n) { n->rotateBy(nullptr, kDuration, 9, false, true, false); },
        [](TQActionNode* n) { n->rotateBy(nullptr, kDuration, 9, true, true, true); },
        [](TQActionNode* n) { n->runFlipX(nullptr, true); },
        [](TQActionNode* n) { n->waitingTime(nullptr, kDuration); },
    };
    TQActionNode* node = actionNode();
    // A tag of its own shows whether a builder touched the node before it noticed the null target.
    node->setTag(5);
    for (const auto& build : builders)
        build(node);
    // Twice the duration would be enough for a wrongly started action to reach its end step.
    director.step(kFrames * 2);
    EXPECT_EQ(endCalls(), 0);
    EXPECT_EQ(node->getTag(), 5);
    EXPECT_EQ(node->getParent(), holder);
}

TEST_F(TQActionNodeTest, WaitingTimeKeepsTheNodesOwnTag)
{
    TQActionNode* node = actionNode();
    node->setTag(5);
    // The target has tag 42, yet the end call must carry 5: unlike moveTo, waiting takes no tag
    // from the target.
    node->waitingTime(target, kDuration);
    EXPECT_EQ(node->getTag(), 5);
    director.step(kFrames);
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{endCall(5)});
}

TEST_F(TQActionNodeTest, OneNodeDrivingTwoActionsCallsTheHandlerForEach)
{
    SceneNode* second = SceneNode::node();
    second->setTag(43);
    scene->addChild(second);
    TQActionNode* node = actionNode();
    node->moveTo(target, kDuration, Point(0, 0));
    // This action lasts twice as long, so it ends after the first end step has taken the node from
    // the holder. The test holds no reference itself and relies on the running action to keep the
    // node alive.
    node->fadeAction(second, false, kDuration * 2);
    director.step(kFrames);
    // The second builder took its target's tag.
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{endCall(43)});
    // The first end step removed the node; the second still calls the handler and removes nothing.
    director.step(kFrames * 2);
    EXPECT_EQ(handlerCalls(), (std::vector<std::string>{endCall(43), endCall(43)}));
    EXPECT_EQ(holder->getParent(), scene);
}

TEST_F(TQActionNodeTest, DoProgressEndCallsTheHandlerAndHidesTheNode)
{
    TQActionNode* node = actionNode();
    node->setTag(9);
    node->doProgressEnd();
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{endCall(9)});
    EXPECT_FALSE(node->getIsVisible());
    EXPECT_EQ(node->getParent(), holder);
    // Called directly, this second end calls the handler again and, unlike doProgressEnd, takes
    // the node from its parent.
    node->playAnimationEnd(nullptr);
    EXPECT_EQ(endCalls(), 2);
    // No frame has run since the node was made, so the autorelease pool still holds it and its
    // parent can be read.
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(TQActionNodeTest, TheHandlersAreReleasedWhenReplacedAndWithTheNode)
{
    const int second = scripts.newHandler();
    {
        TQActionNode* node = TQActionNode::newActionNode(false);
        node->luaActionEndFunction(handler);
        node->luaActionEndFunction(second);
        // Replacing a handler releases the old one at once, without waiting for the node to go.
        EXPECT_EQ(scripts.releaseCount(handler), 1);
        EXPECT_EQ(scripts.releaseCount(second), 0);
    }
    director.step(2); // unattached: cleaned up, then freed with the pool
    EXPECT_EQ(scripts.releaseCount(second), 1);
}

TEST_F(TQActionNodeTest, TQCallFuncNCallsItsHandlerWithTheTagOfTheNodeItRunsOn)
{
    const int first = scripts.newHandler();
    const int other = scripts.newHandler();
    // Handler 0 stands for no handler: this action must run without a script call, which the full
    // list compared below would show.
    TQCallFuncN* silent = TQCallFuncN::newCallFuncN(0);
    target->setTag(7);
    target->runAction(Sequence::createWithTwoActions(DelayTime::create(kDuration), silent));
    TQCallFuncN* call = TQCallFuncN::newCallFuncN(first);
    // The action is used after its run on the holder is over, so the test keeps a reference;
    // dropping it at the end must free the action and release its handler.
    call->retain();
    call->luaActionFunction(other);
    EXPECT_EQ(scripts.releaseCount(first), 1);
    holder->setTag(8);
    holder->runAction(call);
    // The delay takes 30 frames; the extra one makes sure that the silent action behind it has run
    // as well.
    director.step(kFrames + 1);
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{"callHandlerWithInt(" + std::to_string(other) + ",8)"});
    // The tag is read from the node passed in, so the target gives 7 where the holder's run gave
    // 8. The null call adds nothing, which leaves two calls in total.
    call->onCallFunction(target);
    call->onCallFunction(nullptr);
    EXPECT_EQ(scripts.countCalls("callHandlerWithInt(" + std::to_string(other) + ",7)"), 1);
    EXPECT_EQ(scripts.countCalls("callHandlerWithInt("), 2);
    call->release();
    EXPECT_EQ(scripts.releaseCount(other), 1) << "released with the action";
}
