// Scene nodes: geometry and transforms, child order and lookup, removal, visit order and the running state.
#include "HeadlessDirector.h"
#include "Layer.h"
#include "Scene.h"
#include "SceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Compares each axis within an absolute 1e-3, because chained float rotations and scalings do not
// come back bit for bit. The text names the failing conversion, which matters where one loop runs
// several.
void expectNear(const Point& actual, const Point& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// A node that writes its name into a shared log when drawn and when entering or leaving.
struct LoggingNode : SceneNode {
    // The log is borrowed, not owned. It must outlive every draw, enter and exit of the node, so a
    // node should have left the running scene before its log goes out of scope.
    LoggingNode(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    // The creation reference goes to the autorelease pool, so callers release nothing; a parent's
    // own hold keeps the node beyond the next drain.
    static LoggingNode* make(std::vector<std::string>* log, const std::string& name)
    {
        auto* node = new LoggingNode(log, name);
        node->autorelease();
        return node;
    }
    void draw() override { log->push_back(name); }
    void onEnter() override
    {
        // Written before the base call, because the base passes the event on to the children. That
        // order puts a parent ahead of its child in the log.
        log->push_back("enter " + name);
        SceneNode::onEnter();
    }
    void onExit() override
    {
        // Same order as on entering: the base call reaches the children, so the parent's line has
        // to come first.
        log->push_back("exit " + name);
        SceneNode::onExit();
    }
    std::vector<std::string>* log;
    std::string name;
};
} // namespace

TEST(SceneNode, TransformsRoundTripAtContentScaleOneAndTwo)
{
    for (float scale : {1.0f, 2.0f}) {
        HeadlessDirector headless(scale);
        SceneNode* outer = SceneNode::node();
        outer->setContentSize(Size(200, 100));
        outer->setAnchorPoint(Point(0.5f, 0.5f));
        outer->setPosition(Point(300, 200));
        // Rotation together with unequal scales makes the order of the matrix steps matter. Both
        // scales stay nonzero because the conversion to node space needs an inverse.
        outer->setRotation(30);
        outer->setScaleX(2);
        outer->setScaleY(0.5f);
        SceneNode* inner = SceneNode::node();
        inner->setContentSize(Size(40, 20));
        inner->setAnchorPoint(Point(0.25f, 1));
        // Mixes the two anchor modes in one chain: the outer node is placed by its anchor, the
        // inner one by its origin.
        inner->setIsRelativeAnchorPoint(false);
        inner->setPosition(Point(-15, 60));
        inner->setRotation(-75);
        outer->addChild(inner);

        for (const Point& p : {Point(0, 0), Point(12.5f, -7), Point(640, 360)}) {
            expectNear(inner->convertToWorldSpace(inner->convertToNodeSpace(p)), p, "world → node → world");
            expectNear(inner->convertToNodeSpace(inner->convertToWorldSpace(p)), p, "node → world → node");
            expectNear(inner->convertToNodeSpaceAR(inner->convertToWorldSpaceAR(p)), p, "relative to the anchor");
        }
        // Pixels: the same linear part, translations times the content scale.
        AffineTransform points = inner->nodeToWorldTransform();
        AffineTransform pixels = inner->nodeToWorldTransformInPixels();
        EXPECT_FLOAT_EQ(pixels.a, points.a);
        EXPECT_FLOAT_EQ(pixels.d, points.d);
        EXPECT_FLOAT_EQ(pixels.tx, points.tx * scale);
        EXPECT_FLOAT_EQ(pixels.ty, points.ty * scale);
        EXPECT_EQ(inner->getPositionInPixels(), Point(-15 * scale, 60 * scale));
        EXPECT_EQ(inner->getContentSizeInPixels(), Size(40 * scale, 20 * scale));
        // The anchor is a fraction of the content size: 0.25 * 40 = 10 and 1 * 20 = 20 points,
        // then times the content scale.
        EXPECT_EQ(inner->getAnchorPointInPixels(), Point(10 * scale, 20 * scale));
        // Setting pixels must update the value in points too: at scale 2, (8, 4) pixels read back
        // as (4, 2) points.
        inner->setPositionInPixels(Point(8, 4));
        EXPECT_EQ(inner->getPosition(), Point(8 / scale, 4 / scale));
    }
}

TEST(SceneNode, TransformPlacesTheAnchorOrTheOrigin)
{
    HeadlessDirector headless;
    SceneNode* node = SceneNode::node();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setPosition(Point(100, 50));
    // Relative anchor: the position is where the anchor lies.
    expectNear(node->convertToWorldSpace(Point(0, 0)), Point(80, 40), "relative anchor");
    // The anchor sits at (20, 10) inside the node, so the origin came out at (100 - 20, 50 - 10) =
    // (80, 40), while the anchor itself is at the position.
    expectNear(node->convertToWorldSpaceAR(Point(0, 0)), Point(100, 50), "anchor in the world");
    // Not relative: the origin lies at the position; a quarter turn clockwise turns about the anchor.
    node->setIsRelativeAnchorPoint(false);
    expectNear(node->convertToWorldSpace(Point(0, 0)), Point(100, 50), "origin at the position");
    node->setRotation(90);
    // The anchor is now at (100 + 20, 50 + 10) = (120, 60) in the world. The point lies 10 above
    // it, and a clockwise quarter turn moves that offset to 10 on the right: (130, 60).
    expectNear(node->convertToWorldSpace(Point(20, 20)), Point(130, 60), "clockwise about the anchor");
    // Turned about its centre (120, 60), the 40 by 20 node covers 20 by 40, so the lower left
    // corner is (120 - 10, 60 - 20).
    expectNear(node->boundingBox().origin, Point(110, 40), "bounding box");
    EXPECT_NEAR(node->boundingBox().size.width, 20, 1e-4);
}

TEST(SceneNode, ChildrenOrderByZThenArrivalAndReorderMovesBehind)
{
    HeadlessDirector headless;
    SceneNode* parent = SceneNode::node();
    SceneNode* a = SceneNode::node();
    SceneNode* b = SceneNode::node();
    SceneNode* c = SceneNode::node();
    SceneNode* d = SceneNode::node();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    // Reads the parent's live child array at each call, so the same lambda shows the order after
    // every change.
    auto order = [&] {
        std::vector<SceneNode*> nodes;
        for (EngineObject* child : parent->getChildren()->data())
            nodes.push_back(static_cast<SceneNode*>(child));
        return nodes;
    };
    EXPECT_EQ(order(), (std::vector<SceneNode*>{b, d, a, c}));
    // The z stays 1, yet the call still has an effect: a goes behind c, as if it had just arrived
    // among its equals.
    parent->reorderChild(a, 1);
    EXPECT_EQ(order(), (std::vector<SceneNode*>{b, d, c, a}));
    parent->reorderChild(b, 5);
    EXPECT_EQ(order(), (std::vector<SceneNode*>{d, c, a, b}));
    EXPECT_EQ(b->getZOrder(), 5);
}

TEST(SceneNode, TagLookupFindsTheFirstMatchInChildOrder)
{
    HeadlessDirector headless;
    SceneNode* parent = SceneNode::node();
    SceneNode* later = SceneNode::node();
    SceneNode* first = SceneNode::node();
    SceneNode* other = SceneNode::node();
    // Arrival and z disagree on purpose. The node added first has the higher z, so a lookup by
    // arrival would return the wrong one.
    parent->addChild(later, 2, 7);
    parent->addChild(first, 0, 7);
    parent->addChild(other, 1, 8);
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(SceneNode::kInvalidTag), nullptr);
    // Takes away one match only; the second node with tag 7 stays and is found next.
    parent->removeChildByTag(7, true);
    EXPECT_EQ(parent->getChildByTag(7), later);
    EXPECT_EQ(first->getParent(), nullptr);
    parent->removeChildByTag(99, true);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST(SceneNode, RefusesANodeThatHasAParentItselfOrNull)
{
    HeadlessDirector headless;
    SceneNode* one = SceneNode::node();
    SceneNode* two = SceneNode::node();
    SceneNode* child = SceneNode::node();
    one->addChild(child);
    // This and the next two calls must change nothing: a node keeps its first parent until it is
    // removed, and neither a node itself nor null can become its child.
    two->addChild(child);
    one->addChild(one);
    one->addChild(nullptr);
    EXPECT_EQ(child->getParent(), one);
    EXPECT_EQ(two->getChildrenCount(), 0u);
    EXPECT_EQ(one->getChildrenCount(), 1u);
}

TEST(SceneNode, DestroyingAParentClearsItsChildrensParentLinks)
{
    HeadlessDirector headless;
    // Not autoreleased, so the single release below destroys it at once instead of at a later
    // drain.
    auto* parent = new SceneNode();
    SceneNode* child = SceneNode::node();
    // Our own hold keeps the child readable after the parent is gone.
    child->retain();
    parent->addChild(child);
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    // The pool's reference and ours remain; the parent's destructor has given up its own.
    EXPECT_EQ(child->retainCount(), 2u);
    child->release();
}

TEST(SceneNode, VisitDrawsNegativeZChildrenThenItselfThenTheRestAndSkipsTheInvisible)
{
    HeadlessDirector headless;
    std::vector<std::string> log;
    LoggingNode* root = LoggingNode::make(&log, "root");
    LoggingNode* back = LoggingNode::make(&log, "back");
    LoggingNode* front = LoggingNode::make(&log, "front");
    LoggingNode* hidden = LoggingNode::make(&log, "hidden");
    // The front node is added before the back one, so the expected log can only come from z order,
    // not from arrival.
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    // This child is not hidden itself. Its absence from the log shows that an invisible node cuts
    // off its whole subtree.
    hidden->addChild(LoggingNode::make(&log, "under hidden"));
    hidden->setIsVisible(false);
    root->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"back", "root", "front"}));
}

TEST(SceneNode, EnterAndExitReachEveryDescendantAndSetTheRunningState)
{
    HeadlessDirector headless;
    std::vector<std::string> log;
    Scene* scene = headless.runScene();
    LoggingNode* parent = LoggingNode::make(&log, "parent");
    LoggingNode* child = LoggingNode::make(&log, "child");
    parent->addChild(child);
    EXPECT_FALSE(child->getIsRunning());
    // Attaching to a running scene enters the whole subtree before the call returns. The same two
    // nodes were not running while detached.
    scene->addChild(parent);
    EXPECT_TRUE(parent->getIsRunning());
    EXPECT_TRUE(child->getIsRunning());
    // Passing false for cleanup does not skip the exit: both nodes still stop running.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->getIsRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "exit parent", "exit child"}));
}

TEST(SceneNode, RemovingAllChildrenExitsEachAndKeepsWhatTheirExitsAttach)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    // Changes the parent's children in the middle of their removal. The parent link is still set
    // during onExit, which is how the replacer finds where to attach its successor.
    struct Replacer : SceneNode {
        void onExit() override
        {
            SceneNode::onExit();
            if (SceneNode* parent = getParent())
                parent->addChild(successor);
        }
        // A plain pointer without a hold; the autorelease pool keeps the successor alive until it
        // is attached.
        SceneNode* successor = nullptr;
    };
    auto* replacer = new Replacer();
    replacer->autorelease();
    replacer->successor = SceneNode::node();
    SceneNode* plain = SceneNode::node();
    scene->addChild(replacer);
    scene->addChild(plain);
    // Removes the children present at the start. The successor arrives while the replacer exits
    // and must neither be removed with them nor be lost.
    scene->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(replacer->getParent(), nullptr);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_FALSE(plain->getIsRunning());
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()->objectAtIndex(0), replacer->successor);
}

TEST(SceneNode, EveryRemovalPathTellsTheParentOnceTheChildHasLeft)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    struct Parent : SceneNode {
        // Pins the contract of this hook: the child's parent link is already cleared, but the
        // child is still alive, so an override may read it.
        void childRemoved(SceneNode* child) override
        {
            removed.push_back(child->getTag());
            EXPECT_EQ(child->getParent(), nullptr);
            EXPECT_GT(child->retainCount(), 0u);
        }
        std::vector<int> removed;
    };
    auto* parent = new Parent();
    parent->autorelease();
    scene->addChild(parent);
    SceneNode* children[5];
    // Tags equal the indexes, so the recorded list reads directly as which child left and when.
    for (int tag = 0; tag < 5; ++tag) {
        children[tag] = SceneNode::node();
        parent->addChild(children[tag], 0, tag);
    }
    parent->removeChild(children[1], true);
    parent->removeChild(children[1], true); // no longer a child: nothing
    parent->removeChildByTag(3, false);
    children[0]->removeFromParentAndCleanup(true);
    EXPECT_EQ(parent->removed, (std::vector<int>{1, 3, 0}));
    // Children 2 and 4 are left. They share one z, so they are reported in order of arrival.
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parent->removed, (std::vector<int>{1, 3, 0, 2, 4}));
}

TEST(SceneNode, LayerAndSceneDefaults)
{
    HeadlessDirector headless;
    Layer* layer = Layer::node();
    EXPECT_EQ(layer->getContentSize(), Size(0, 0));
    EXPECT_FALSE(layer->getIsRelativeAnchorPoint());
    EXPECT_FALSE(layer->getIsTouchEnabled());
    Scene* scene = Scene::node();
    EXPECT_EQ(scene->getContentSize(), Size(667, 375));
    SceneNode* node = SceneNode::node();
    EXPECT_EQ(node->getTag(), -1);
    EXPECT_EQ(node->getOpacity(), 255);
    // The child array does not exist before the first child is added, so callers must check for
    // null before walking it.
    EXPECT_EQ(node->getChildren(), nullptr);
}
