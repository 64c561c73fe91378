// Actions: exact end states at time scale 1 and 2, sequences and call steps, concurrency, removal and pausing.
#include "ActionManager.h"
#include "BezierBy.h"
#include "BezierTo.h"
#include "CallFunc.h"
#include "DelayTime.h"
#include "EaseBounceOut.h"
#include "FadeIn.h"
#include "FadeOut.h"
#include "FlipX.h"
#include "HeadlessDirector.h"
#include "JumpBy.h"
#include "MoveBy.h"
#include "MoveTo.h"
#include "NodeCallbackAction.h"
#include "Repeat.h"
#include "RepeatForever.h"
#include "RotateBy.h"
#include "ScaleBy.h"
#include "ScaleTo.h"
#include "Scene.h"
#include "Scheduler.h"
#include "Sequence.h"
#include "Spawn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Runs actions on a node in a headless scene, steps whole frames and compares the node's state,
// mostly with exact equality. The fixture puts one node at this point in a running scene, and each
// test gives it actions and lets the director drive them. A frame is 1/60 s, so 0.5 s takes 30
// frames and 0.1 s takes 6. The start is off the origin so that a relative move and an absolute
// one to the same point end in different places.
const Point kStart(10, 20);

// The target of the call steps. It is made with new and begins with a retain count of 1, which the
// test gives back with release; the node pointers it collects are not retained.
struct Counter : EngineObject {
    void call() { ++calls; }
    void callWithNode(SceneNode* node) { nodes.push_back(node); }
    int calls = 0;
    std::vector<SceneNode*> nodes;
};

// The node and scene are bare pointers without a reference of the fixture's own, so a test that
// takes the node out of the scene must not count on it afterwards.
struct ActionTest : ::testing::Test {
    void SetUp() override
    {
        scene = headless.runScene();
        node = SceneNode::node();
        node->setPosition(kStart);
        scene->addChild(node);
    }
    HeadlessDirector headless;
    Scene* scene = nullptr;
    SceneNode* node = nullptr;
};
} // namespace

// Stops one frame before the expected end to see the action still running, then steps once more to
// see it gone, so finishing early and finishing late both fail.
TEST_F(ActionTest, EveryActionReachesItsExactEndStateOnItsLastFrameAtTimeScaleOneAndTwo)
{
    struct Case {
        const char* name;
        // Frames at time scale 1 until the action is done.
        int frames;
        // A factory rather than an action, because each case runs once per time scale and needs a
        // fresh action each time.
        std::function<Action*()> make;
        std::function<void(SceneNode*)> check;
    };
    // BezierTo takes endPosition as the place to reach, while BezierBy adds it to the start.
    const BezierConfig path{Point(200.7f, 100.1f), Point(50, 300), Point(120, -40)};
    const std::vector<Case> cases = {
        {"MoveTo", 30, [] { return MoveTo::create(0.5f, Point(100.3f, -7.1f)); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), Point(100.3f, -7.1f)); }},
        {"MoveBy", 30, [] { return MoveBy::create(0.5f, Point(33.3f, 12.7f)); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), kStart + Point(33.3f, 12.7f)); }},
        {"MoveBy reverse", 12, [] { return MoveBy::create(0.2f, Point(5.5f, -3))->reverse(); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), kStart + Point(-5.5f, 3)); }},
        {"JumpBy", 30, [] { return JumpBy::create(0.5f, Point(40.1f, -3), 30, 3); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), kStart + Point(40.1f, -3)); }},
        {"BezierTo", 30, [path] { return BezierTo::create(0.5f, path); },
         [path](SceneNode* n) { EXPECT_EQ(n->getPosition(), path.endPosition); }},
        {"BezierBy", 30, [path] { return BezierBy::create(0.5f, path); },
         [path](SceneNode* n) { EXPECT_EQ(n->getPosition(), kStart + path.endPosition); }},
        {"ScaleTo", 30, [] { return ScaleTo::create(0.5f, 2.5f, 0.3f); },
         [](SceneNode* n) {
             EXPECT_EQ(n->getScaleX(), 2.5f);
             EXPECT_EQ(n->getScaleY(), 0.3f);
         }},
        {"ScaleBy", 30, [] { return ScaleBy::create(0.5f, 3, 0.5f); },
         [](SceneNode* n) {
             EXPECT_EQ(n->getScaleX(), 3.0f);
             EXPECT_EQ(n->getScaleY(), 0.5f);
         }},
        {"ScaleBy reverse", 30, [] { return ScaleBy::create(0.5f, 4, 0.5f)->reverse(); },
         [](SceneNode* n) {
             // Reversing inverts the factors: 1/4 is 0.25 and 1/0.5 is 2.
             EXPECT_EQ(n->getScaleX(), 0.25f);
             EXPECT_EQ(n->getScaleY(), 2.0f);
         }},
        {"RotateBy", 30, [] { return RotateBy::create(0.5f, 270.3f); },
         [](SceneNode* n) { EXPECT_EQ(n->getRotation(), 270.3f); }},
        {"RotateBy reverse", 30, [] { return RotateBy::create(0.5f, 45)->reverse(); },
         [](SceneNode* n) { EXPECT_EQ(n->getRotation(), -45.0f); }},
        {"FadeIn", 30, [] { return FadeIn::create(0.5f); }, [](SceneNode* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", 30, [] { return FadeOut::create(0.5f); }, [](SceneNode* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"DelayTime", 30, [] { return DelayTime::create(0.5f); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), kStart); }},
        {"FlipX", 1, [] { return FlipX::create(true); }, [](SceneNode* n) { EXPECT_TRUE(n->isFlipX()); }},
        {"zero-duration MoveTo", 1, [] { return MoveTo::create(0, Point(-1, -2)); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), Point(-1, -2)); }},
        {"EaseBounceOut", 30, [] { return EaseBounceOut::create(MoveTo::create(0.5f, Point(70.7f, 9.9f))); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), Point(70.7f, 9.9f)); }},
        {"Sequence", 30,
         [] { return Sequence::create({MoveBy::create(0.25f, Point(1.1f, 0)), MoveBy::create(0.25f, Point(0, 2.2f))}); },
         [](SceneNode* n) { EXPECT_EQ(n->getPosition(), kStart + Point(1.1f, 0) + Point(0, 2.2f)); }},
        {"Spawn", 30,
         [] { return Spawn::create({MoveTo::create(0.5f, Point(3, 4)), RotateBy::create(0.25f, 90)}); },
         [](SceneNode* n) {
             EXPECT_EQ(n->getPosition(), Point(3, 4));
             EXPECT_EQ(n->getRotation(), 90.0f);
         }},
        {"Repeat", 36, [] { return Repeat::create(MoveBy::create(0.2f, Point(1.5f, -0.5f)), 3); },
         [](SceneNode* n) {
             // The offset is added three times in turn, as the three passes do, so that rounding
             // would follow the same steps. Three passes of 0.2 s are 3 × 12 = 36 frames.
             Point d(1.5f, -0.5f);
             EXPECT_EQ(n->getPosition(), kStart + d + d + d);
         }},
    };
    for (float timeScale : {1.0f, 2.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at time scale " + std::to_string(timeScale));
            // The cases share one node, so the state the last one left must go first; a MoveBy
            // would otherwise start where the MoveTo before it ended.
            node->setPosition(kStart);
            node->setScale(1);
            node->setRotation(0);
            node->setOpacity(255);
            node->setFlipX(false);
            Scheduler::sharedScheduler()->setTimeScale(timeScale);
            node->runAction(c.make());
            // Time scale 2 halves the frames: 30 becomes 15, 12 becomes 6 and 36 becomes 18. A
            // one-frame case needs its frame at either speed; dividing would truncate it to 0 and
            // ask for -1 steps below.
            int frames = c.frames == 1 ? 1 : static_cast<int>(c.frames / timeScale);
            // For a one-frame case this is no step at all, so even an instant action must still
            // count as running until the first frame comes.
            headless.step(frames - 1);
            EXPECT_EQ(node->numberOfRunningActions(), 1u) << "done one frame early";
            headless.step(1);
            EXPECT_EQ(node->numberOfRunningActions(), 0u) << "not done on its last frame";
            c.check(node);
        }
    }
}

// Follows both the number of calls and the target's retain count, as the count shows when the
// action lets its target go.
TEST_F(ActionTest, ASequencesCallStepRunsOnceAndAStoppedOneNeverCalls)
{
    auto* counter = new Counter();
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(counter, callFuncSelector(&Counter::call)),
                                      DelayTime::create(0.1f)}));
    // The delay of 0.1 s lasts six frames, so after five the call is still to come.
    headless.step(5);
    EXPECT_EQ(counter->calls, 0);
    // The sixth frame ends the delay and makes the call in the same frame.
    headless.step(1);
    EXPECT_EQ(counter->calls, 1);
    // Far past the second delay, which needs six more frames; the finished sequence must neither
    // call again nor keep the target.
    headless.step(30);
    EXPECT_EQ(counter->calls, 1);
    // A call step held by an action retains its target until the action goes.
    EXPECT_EQ(counter->retainCount(), 1u);
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(counter, callFuncSelector(&Counter::call))}));
    // One reference is the test's own and the other belongs to the waiting call step.
    EXPECT_EQ(counter->retainCount(), 2u);
    // Removal with cleanup comes before the first step, so the call never falls due, and dropping
    // the action brings the count back to 1.
    node->removeFromParentAndCleanup(true);
    headless.step(30);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->retainCount(), 1u);
    counter->release();
}

// Both moves change the same position. If either wrote places worked out from its own start alone,
// it would wipe out what the other had added.
TEST_F(ActionTest, TwoMovesOnOneNodeAddUp)
{
    // An endless bob up and down and a knock-back to the right at the same time.
    auto* up = MoveBy::create(0.5f, Point(0, 10));
    node->runAction(RepeatForever::create(Sequence::create({up, up->reverse()})));
    node->runAction(MoveBy::create(0.25f, Point(50, 0)));
    // After 0.25 s the knock-back is complete at 50, while the bob is halfway through its 0.5 s
    // rise: 10 × 0.5 = 5. That midway value is compared with a tolerance.
    headless.step(15);
    EXPECT_EQ(node->getPosition().x, kStart.x + 50);
    EXPECT_NEAR(node->getPosition().y, kStart.y + 5, 1e-4);
    // 60 frames in all make 1 s, one full rise and fall, so only the knock-back remains.
    headless.step(45);
    EXPECT_EQ(node->getPosition(), kStart + Point(50, 0));
}

// The move covers 6 units in 6 frames, one unit a frame, so the position tells how many frames the
// action has lived through.
TEST_F(ActionTest, ANodeOutOfTheSceneWaitsAndPausesItsActions)
{
    SceneNode* loose = SceneNode::node();
    // Keeps the node alive while no parent holds it, both before it is added and between the two
    // stays in the scene.
    loose->retain();
    loose->runAction(MoveBy::create(0.1f, Point(6, 0)));
    headless.step(10);
    EXPECT_EQ(loose->getPosition(), Point());
    scene->addChild(loose);
    headless.step(3);
    EXPECT_EQ(loose->getPosition(), Point(3, 0));
    // Without cleanup the action stays on the node and only pauses, here at frame 3 of 6. The ten
    // frames outside the scene do not count, so three more finish the move.
    loose->removeFromParentAndCleanup(false);
    headless.step(10);
    EXPECT_EQ(loose->getPosition(), Point(3, 0));
    scene->addChild(loose);
    headless.step(3);
    EXPECT_EQ(loose->getPosition(), Point(6, 0));
    loose->release();
}

// The overriding setters quarter what they are given. Had ScaleTo gone through them, the end
// scales would be 0.5 and 0.75 instead of 2 and 3.
TEST_F(ActionTest, ScaleActionsUseTheEnginesScaleNotAWidgetsOverride)
{
    struct Quartering : SceneNode {
        void setScale(float s) override { SceneNode::setScale(s * 0.25f); }
        void setScaleX(float s) override { SceneNode::setScaleX(s * 0.25f); }
        void setScaleY(float s) override { SceneNode::setScaleY(s * 0.25f); }
    };
    auto* fighter = new Quartering();
    scene->addChild(fighter);
    // Gives back the reference from new; from here the scene keeps the node alive.
    fighter->release();
    fighter->runAction(ScaleTo::create(0.1f, 2, 3));
    headless.step(6);
    EXPECT_EQ(fighter->getScaleX(), 2.0f);
    EXPECT_EQ(fighter->getScaleY(), 3.0f);
}

TEST_F(ActionTest, ANodeCallbackGetsTheNodeAndACallThatStopsItsOwnNodeIsSafe)
{
    auto* counter = new Counter();
    node->runAction(Sequence::create(
        {NodeCallbackAction::create(counter, nodeCallbackSelector(&Counter::callWithNode)), MoveBy::create(1, Point(9, 9))}));
    headless.step(1);
    EXPECT_EQ(counter->nodes, (std::vector<SceneNode*>{node}));
    node->stopAllActions();
    // Read after the stop, so any movement already made in the first frame is part of the
    // baseline.
    const Point before = node->getPosition();

    struct Stopper : EngineObject {
        // Runs from inside the sequence it stops, so the manager has to cope with an action being
        // removed while it is updating that action.
        void stopIt() { node->stopAllActions(); }
        SceneNode* node = nullptr;
    };
    auto* stopper = new Stopper();
    stopper->node = node;
    node->runAction(Sequence::create({CallFunc::create(stopper, callFuncSelector(&Stopper::stopIt)),
                                      MoveBy::create(0.1f, Point(100, 0))}));
    // Ten frames would be enough for the whole six-frame move, so an unchanged position proves the
    // step after the call never ran.
    headless.step(10);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), before);
    stopper->release();
    counter->release();
}

TEST_F(ActionTest, StoppingByTagAndByActionAndRefusingARunningAction)
{
    Action* tagged = MoveBy::create(1, Point(60, 0));
    tagged->setTag(4);
    node->runAction(tagged);
    Action* other = node->runAction(RotateBy::create(1, 90));
    SceneNode* second = SceneNode::node();
    scene->addChild(second);
    // The action already runs on the first node, so the second must refuse it and leave it where
    // it is.
    second->runAction(other);
    EXPECT_EQ(second->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(4), tagged);
    // Six of 60 frames: a tenth of 60 units is 6, and a tenth of 90 degrees is 9.
    headless.step(6);
    node->stopActionByTag(4);
    node->stopAction(other);
    // Six more frames would double both values if either stop had failed.
    headless.step(6);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), kStart + Point(6, 0));
    EXPECT_FLOAT_EQ(node->getRotation(), 9);
}

TEST_F(ActionTest, UnschedulingEverySelectorLeavesActionsRunning)
{
    node->runAction(MoveBy::create(0.1f, Point(6, 0)));
    // Clears the selectors before the first frame; the move must still get all six of its frames,
    // so action updates cannot depend on what this call removes.
    Scheduler::sharedScheduler()->unscheduleAllSelectors();
    headless.step(6);
    EXPECT_EQ(node->getPosition(), kStart + Point(6, 0));
}

TEST_F(ActionTest, CompositesRefuseNullAndEmptyMembers)
{
    // One null member makes the whole composite null, even beside a valid one.
    EXPECT_EQ(Sequence::create({MoveBy::create(1, Point()), nullptr}), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    // A factor of 0 has no inverse, so there is no reverse action to return.
    EXPECT_EQ(ScaleBy::create(1, 0, 1)->reverse(), nullptr);
    // The curve has to be exact at both ends, or an eased move would miss its target by a rounding
    // error.
    EXPECT_EQ(EaseBounceOut::bounce(0), 0.0f);
    EXPECT_EQ(EaseBounceOut::bounce(1), 1.0f);
}
