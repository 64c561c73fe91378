// A node's selectors follow its life in the scene: paused until it enters, paused while detached, gone after
// cleanup.
#include "Director.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "SceneNode.h"

#include <gtest/gtest.h>

namespace {
// Counts how often a node's selector and its update fire while the node is added, detached,
// removed and added again in a headless scene. The tests step a fixed number of frames and compare
// the counters, so a selector that runs while it should be paused shows as a surplus. make returns
// an autoreleased node: a test that takes it out of the scene retains it first and releases it
// once the scene holds it again.
struct TickingNode : SceneNode {
    static TickingNode* make()
    {
        auto* node = new TickingNode();
        node->autorelease();
        return node;
    }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    int ticks = 0;
    int updates = 0;
};
} // namespace

TEST(NodeLifecycle, ANodeScheduledBeforeItIsAddedFiresOnlyAfterItEnters)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    TickingNode* node = TickingNode::make();
    node->schedule(scheduleSelector(&TickingNode::tick));
    node->scheduleUpdate();
    headless.step(3);
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->updates, 0);
    scene->addChild(node);
    headless.step(2);
    // One call for each frame since entry; the three earlier frames are not made up.
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(node->updates, 2);
}

TEST(NodeLifecycle, ADetachedNodesSelectorsPauseAndResumeOnReentry)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    TickingNode* node = TickingNode::make();
    scene->addChild(node);
    // At 60 frames a second 0.05 s is three frames, so two steps stop one frame short.
    node->schedule(scheduleSelector(&TickingNode::tick), 0.05f);
    headless.step(2);
    node->retain();
    // Without cleanup the selector stays registered with the time it has gathered and is only
    // paused.
    node->removeFromParentAndCleanup(false);
    // Thirty frames would cover ten intervals if time still ran for the node.
    headless.step(30);
    EXPECT_EQ(node->ticks, 0);
    scene->addChild(node);
    node->release();
    // Two thirds of the interval were gathered before the node left; one more frame completes it.
    headless.step(1);
    EXPECT_EQ(node->ticks, 1);
}

TEST(NodeLifecycle, CleanupStopsTheSelectorsOfTheNodeAndItsDescendants)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    TickingNode* parent = TickingNode::make();
    TickingNode* child = TickingNode::make();
    parent->addChild(child);
    scene->addChild(parent);
    parent->schedule(scheduleSelector(&TickingNode::tick));
    child->schedule(scheduleSelector(&TickingNode::tick));
    child->scheduleUpdate();
    headless.step(1);
    parent->retain();
    parent->removeFromParentAndCleanup(true);
    // Back in the scene, selectors that were merely paused would resume, so the unchanged counts
    // prove them gone.
    scene->addChild(parent);
    parent->release();
    headless.step(3);
    EXPECT_EQ(parent->ticks, 1);
    EXPECT_EQ(child->ticks, 1);
    EXPECT_EQ(child->updates, 1);
    EXPECT_FALSE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&TickingNode::tick), child));
}

TEST(NodeLifecycle, ANodeRemovedWithCleanupIsFreedAtTheEndOfTheFrame)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    struct Counted : TickingNode {
        explicit Counted(int* deaths) : deaths(deaths) {}
        ~Counted() override { ++*deaths; }
        int* deaths;
    };
    int deaths = 0;
    auto* node = new Counted(&deaths);
    scene->addChild(node);
    // The scene's reference is now the only one the test knows of.
    node->release();
    node->schedule(scheduleSelector(&TickingNode::tick));
    headless.step(1);
    scene->removeChild(node, true);
    // No frame runs after the removal: a reference still held by the scheduled selector would
    // leave this at 0.
    EXPECT_EQ(deaths, 1);
}
