// The node core: the one-shot clean-up of unattached nodes, init once, the ignored engine add-child forms, the
// clip state handed down one level per frame, the background fill and the touch refresh of drawn nodes.
#include "Director.h"
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "MoveBy.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TQNode.h"
#include "TouchSet.h"

#include <gtest/gtest.h>

#include <vector>

using TQEngine::TQNode;

namespace {

// A node that counts its selector's calls, its touches and its own destruction.
struct ProbeNode : TQNode {
    static ProbeNode* make()
    {
        // The caller gets a node owned only by the autorelease pool: one that is neither retained
        // nor added to a parent dies when the pool drains.
        auto* node = new ProbeNode();
        node->autorelease();
        node->init();
        return node;
    }
    // The count is static because it has to be read after the node that raised it is gone.
    ~ProbeNode() override { ++destroyed; }
    void tick(float) { ++ticks; }
    void ccTouchesBegan(TouchSet*, TouchEvent*) override { ++touches; }
    void scheduleTick() { schedule(scheduleSelector(&ProbeNode::tick)); }
    bool tickScheduled() const
    {
        // The scheduler looks up the pair of selector and target, so this asks about this node's
        // tick alone and must name the same selector as scheduleTick.
        return Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&ProbeNode::tick), this);
    }
    int ticks = 0;
    int touches = 0;
    static int destroyed;
};
int ProbeNode::destroyed = 0;

struct TQNodeTest : ::testing::Test {
    void SetUp() override
    {
        // The static count outlives each test, so it starts again from zero here.
        ProbeNode::destroyed = 0;
        scene = director.runScene();
    }
    HeadlessDirector director;
    Scene* scene = nullptr;
};

TEST_F(TQNodeTest, ANodeNobodyAttachedByTheNextTickIsCleanedAndFreed)
{
    ProbeNode* kept = ProbeNode::make();
    // This reference keeps the node alive through the clean-up, so its selector and actions can be
    // examined afterwards.
    kept->retain();
    kept->scheduleTick();
    kept->runAction(MoveBy::create(1, Point(10, 0)));
    // Nobody holds this second node; it is the one that the destroyed count of 1 below stands for.
    ProbeNode::make();
    director.step();
    EXPECT_EQ(1, ProbeNode::destroyed);
    EXPECT_FALSE(kept->tickScheduled());
    EXPECT_EQ(0u, kept->numberOfRunningActions());
    // The check ran once: attaching now brings nothing back, and nothing cleans the node up again.
    scene->addChild(kept);
    // The clean-up took the first schedule away, so the tick is scheduled anew. The total of 2
    // after two more frames also shows that the first frame, before the node was attached, gave no
    // tick.
    kept->scheduleTick();
    director.step(2);
    EXPECT_TRUE(kept->tickScheduled());
    EXPECT_EQ(2, kept->ticks);
    // This gives back only the test's own reference; the scene holds another for its child.
    kept->release();
}

TEST_F(TQNodeTest, ANodeAttachedInTimeKeepsItsSelectorsAlsoWhenDetachedLater)
{
    ProbeNode* node = ProbeNode::make();
    node->scheduleTick();
    scene->addChild(node);
    director.step();
    EXPECT_TRUE(node->tickScheduled());
    EXPECT_EQ(1, node->ticks);
    // Detaching drops the parent's reference, and without this one the node would be destroyed
    // before its selector could be checked.
    node->retain();
    // Passing false detaches without stopping selectors. The node is now as parentless as one
    // never attached, yet the next frame leaves it alone.
    node->removeFromParentAndCleanup(false);
    director.step();
    EXPECT_TRUE(node->tickScheduled());
    EXPECT_EQ(0, ProbeNode::destroyed);
    node->release();
}

TEST_F(TQNodeTest, UndoingTheCheckKeepsAnUnattachedNodesSelectors)
{
    ProbeNode* node = ProbeNode::make();
    node->retain();
    node->undoCleanupIfNotBeAdded();
    node->scheduleTick();
    director.step();
    EXPECT_TRUE(node->tickScheduled());
    // Nothing has cleaned this node up, so its selector is taken off by hand before the test lets
    // go of it.
    node->unscheduleAllSelectors();
    node->release();
}

TEST_F(TQNodeTest, InitSetsTheWindowGeometryOnceAndASecondInitAnswersFalse)
{
    TQNode* node = TQNode::node();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(Size(667, 375), node->getContentSize());
    EXPECT_TRUE(node->getIsRelativeAnchorPoint());
    EXPECT_EQ(Point(0, 0), node->getAnchorPoint());
    EXPECT_EQ(Point(0, 0), node->getPosition());
    // These values all differ from what init sets, so a second init that reset any of them would
    // show below.
    node->setContentSize(Size(10, 20));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(3, 4);
    EXPECT_FALSE(node->init());
    EXPECT_EQ(Size(10, 20), node->getContentSize());
    EXPECT_EQ(Point(0.5f, 0.5f), node->getAnchorPoint());
    EXPECT_EQ(Point(3, 4), node->getPosition());
}

TEST_F(TQNodeTest, PlainEngineNodesAreIgnoredAndWidgetsMarkTheChildren)
{
    TQNode* parent = TQNode::node();
    SceneNode* plain = SceneNode::node();
    parent->addChild(plain);
    parent->addChild(plain, 1);
    // Each of the three add-child forms gets the plain node, and none may take it, set its parent
    // or mark the children dirty.
    parent->addChild(plain, 1, 5);
    EXPECT_EQ(0u, parent->getChildrenCount());
    EXPECT_EQ(nullptr, plain->getParent());
    EXPECT_FALSE(parent->isChildrenDirty());

    TQNode* child = TQNode::node();
    child->setTag(8);
    // The order comes from the argument, while the tag of 8 set beforehand survives this
    // two-argument form.
    parent->addChild(child, 3);
    EXPECT_EQ(parent, child->getParent());
    EXPECT_EQ(3, child->getZOrder());
    EXPECT_EQ(8, child->getTag());
    EXPECT_TRUE(parent->isChildrenDirty());
    parent->removeChild(child, true);
    EXPECT_EQ(0u, parent->getChildrenCount());
}

TEST_F(TQNodeTest, TheClipStateReachesAChildAndThenAGrandchildOnSuccessiveFrames)
{
    TQNode* parent = TQNode::node();
    TQNode* child = TQNode::node();
    TQNode* grandchild = TQNode::node();
    scene->addChild(parent);
    parent->addChild(child);
    child->addChild(grandchild);
    // Adding the nodes already marked the parents dirty. Two frames let that settle, so what
    // follows comes from the new clip state alone.
    director.step(2);
    const Rect clip(10, 20, 100, 50);
    parent->setIsClip(true);
    parent->setClipRect(clip);
    parent->setChildrenDirty();

    // One frame carries the clip from parent to child and clears the parent's mark; the grandchild
    // still has its old state.
    director.step();
    EXPECT_FALSE(parent->isChildrenDirty());
    EXPECT_TRUE(child->getIsClip());
    EXPECT_EQ(clip, child->getClipRect());
    EXPECT_FALSE(grandchild->getIsClip());

    // The test never marks the child itself: having received the clip is enough for it to pass it
    // on in this frame.
    director.step();
    EXPECT_TRUE(grandchild->getIsClip());
    EXPECT_EQ(clip, grandchild->getClipRect());
}

TEST_F(TQNodeTest, TheBackgroundIsFilledOnlyWhenItsAlphaIsNotZero)
{
    FrameCapture capture;
    TQNode* node = TQNode::node();
    node->setContentSize(Size(40, 30));
    node->setPosition(5, 6);
    scene->addChild(node);
    struct Case {
        Color4B color;
        bool filled;
    };
    // Alpha alone decides: a visible colour with alpha 0 draws nothing, alpha 1 is already enough,
    // and opaque black is filled too.
    for (const Case& c : {Case{Color4B(200, 100, 50, 0), false}, Case{Color4B(200, 100, 50, 1), true},
                          Case{Color4B(0, 0, 0, 255), true}}) {
        node->setBackgroundColor(c.color);
        director.step();
        std::vector<DrawCommand> fills;
        // The recorder holds the latest frame only, which is why the third case still finds one
        // fill after the second drew its own.
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::Polygon)
                fills.push_back(command);
        if (!c.filled) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(1u, fills.size());
        EXPECT_EQ(c.color, fills[0].colors.at(0));
        ASSERT_EQ(4u, fills[0].points.size());
        // The corners run from the node's position to the opposite one: (5 + 40, 6 + 30) = (45,
        // 36).
        EXPECT_EQ(Point(5, 6), fills[0].points[0]);
        EXPECT_EQ(Point(45, 36), fills[0].points[2]);
    }
}

TEST_F(TQNodeTest, OnlyADrawnTouchEnabledNodeIsServedTouches)
{
    ProbeNode* node = ProbeNode::make();
    node->setIsTouchEnabled(true);
    EXPECT_TRUE(node->getIsTouchenabled());
    scene->addChild(node);
    // A frame has to be drawn before the tap, since drawing is what gets the node served. It still
    // has the window size from init, so (50, 50) lies inside it.
    director.step();
    director.tap(Point(50, 50));
    EXPECT_EQ(1, node->touches);
    // The node stays attached and touch enabled; being left out of the next frame is what stops
    // its touches, and the count stays at 1.
    node->setIsVisible(false);
    director.step();
    director.tap(Point(50, 50));
    EXPECT_EQ(1, node->touches);
}

TEST_F(TQNodeTest, ThePayloadsAreKept)
{
    TQNode* node = TQNode::node();
    EXPECT_EQ(0, node->getIntData());
    EXPECT_STREQ("", node->getStrData());
    node->setIntData(-12);
    TQString text("payload");
    node->setStrData(text);
    // Changing the source string afterwards shows that the node keeps its own text.
    text.append("!");
    EXPECT_EQ(-12, node->getIntData());
    EXPECT_STREQ("payload", node->getStrData());
}

} // namespace
