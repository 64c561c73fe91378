// The drag node through injected touches: the lift onto the UI node, following the finger, the drop back into
// the old parent with its report, one drag at a time, the clip test, and what a drag survives.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "StackFixture.h"
#include "TQDragNode.h"
#include "TQDragNodeDelegate.h"
#include "TextureCache.h"
#include "WorldTouch.h"

#include <algorithm>
#include <climits>
#include <limits>

using namespace TQEngine;

namespace {

// A press on a drag node lifts it out of its parent onto the UI node, where it follows the finger;
// lifting the finger puts it back at its old place and reports where it was dropped. The reports
// go two ways: to the delegate, here this log, with the drop point as floats, and to the script
// handlers with whole numbers. One node is dragged at a time and currentDragNode tells which, so a
// drag that ends or loses its node has to clear it before another can start.
struct DropLog : TQDragNodeDelegate {
    void onDragBegin(TQDragNode* node) override { begun.push_back(node->getTag()); }
    void onDragEnd(TQDragNode* node, const Point& point) override
    {
        droppedTag = node->getTag();
        dropPoint = point;
    }
    std::vector<int> begun;
    int droppedTag = 0;
    Point dropPoint;
};

struct DragNode : StackFixture {
    void SetUp() override
    {
        StackFixture::SetUp();
        container = hold(TQNode::node());
        container->setPosition(50, 50);
        scene->addChild(container);
        node = make(21);
        container->addChild(node, 4);
        director.step();
    }
    // A 60x40 drag node at (100, 80) in the container, dragging on; world (150, 130) to (210, 170).
    TQDragNode* make(int tag)
    {
        TQDragNode* made = hold(TQDragNode::node());
        made->setContentSize(Size(60, 40));
        made->setPosition(100, 80);
        made->setTag(tag);
        made->setDragEnabled(true);
        made->setDelegate(&log);
        return made;
    }
    TQNode* container = nullptr;
    TQDragNode* node = nullptr;
    DropLog log;
    WorldTouch finger{director};
};

TEST_F(DragNode, ADragLiftsTheNodeFollowsTheFingerAndDropsItBackWhereItWas)
{
    int begin = engine.newHandler();
    int end = engine.newHandler();
    node->luaSetSelectorOnDragBegin(begin);
    node->luaSetSelectorOnDragEnd(end);

    finger.press(160, 140);
    EXPECT_EQ(node, TQDragNode::currentDragNode());
    EXPECT_EQ(DragNodeStatusDragIng, node->getStatus());
    EXPECT_EQ(ui(), node->getParent());
    EXPECT_EQ(TQBaseScene::kUINodeZOrder, node->getZOrder());
    EXPECT_EQ(TQBaseScene::kUINodeZOrder, node->getTag());
    // The world position of its anchor, moved up and left by 10.
    EXPECT_EQ(Point(140, 140), node->getPosition());
    // The log reads the tag inside the callback and finds 21, so the drag is announced before the
    // node's tag is replaced.
    EXPECT_EQ(std::vector<int>{21}, log.begun);
    EXPECT_EQ(1, engine.countCalls("callHandlerWithInt(" + std::to_string(begin) + ",21)"));
    wait(0.25f);
    EXPECT_FLOAT_EQ(1.1f, node->getScaleX());

    finger.move(190, 120);
    finger.move(200, 110);
    // Since the press the finger went by +40 and -30, and (140, 140) follows to (180, 110),
    // keeping the 10-point lift.
    EXPECT_EQ(Point(180, 110), node->getPosition());

    finger.lift(200, 110);
    EXPECT_EQ(nullptr, TQDragNode::currentDragNode());
    EXPECT_EQ(DragNodeStatusNULL, node->getStatus());
    EXPECT_EQ(container, node->getParent());
    EXPECT_EQ(21, node->getTag());
    EXPECT_EQ(4, node->getZOrder());
    EXPECT_EQ(Point(100, 80), node->getPosition());
    EXPECT_EQ(1, node->getScaleX());
    // The old tag is back before the report, since the log reads it from the node; the point is
    // that of the drag, taken before the node returned to (100, 80).
    EXPECT_EQ(21, log.droppedTag);
    EXPECT_EQ(Point(180, 110), log.dropPoint);
    EXPECT_EQ("callHandlerWithThreeInts(" + std::to_string(end) + ",21,180,110)", engine.calls().back());
}

TEST_F(DragNode, TheDropPointIsTruncatedToInts)
{
    int end = engine.newHandler();
    node->luaSetSelectorOnDragEnd(end);
    finger.press(160, 140);
    finger.move(160.75f, 139.5f);
    finger.lift(160.75f, 139.5f);
    // The node goes from (140, 140) by +0.75 and -0.5 to (140.75, 139.5), and the script gets both
    // with the fraction cut off.
    EXPECT_EQ("callHandlerWithThreeInts(" + std::to_string(end) + ",21,140,139)", engine.calls().back());
}

TEST_F(DragNode, ADropPointBeyondTheIntsIsHeldToTheirRangeAndNanIsZero)
{
    // A script may move the node while it is dragged, anywhere a float reaches.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 3e9 is past INT_MAX, 2147483647, and converting such a float, or a NaN, to int is undefined
    // in C++, so the range has to be checked first. The -2.5 that becomes -2 shows that the cut
    // goes towards zero, not down.
    const struct { float x, y; int droppedX, droppedY; } cases[] = {
        {3e9f, -3e9f, INT_MAX, INT_MIN},
        {-1e30f, 1e30f, INT_MIN, INT_MAX},
        {nan, -2.5f, 0, -2},
    };
    int end = engine.newHandler();
    node->luaSetSelectorOnDragEnd(end);
    for (const auto& c : cases) {
        finger.press(160, 140);
        node->setPosition(c.x, c.y);
        finger.lift(160, 140);
        EXPECT_EQ("callHandlerWithThreeInts(" + std::to_string(end) + ",21," + std::to_string(c.droppedX) + "," +
                      std::to_string(c.droppedY) + ")",
                  engine.calls().back());
    }
}

TEST_F(DragNode, APressOnAnotherDragNodeDuringADragIsIgnored)
{
    TQDragNode* other = make(22);
    other->setPosition(300, 200);
    scene->addChild(other);
    director.step();
    finger.press(160, 140);
    // A second finger, while the first is still down. Its point is on the right edge of the other
    // node, which spans (300, 200) to (360, 240); with no drag running the same press picks that
    // node up, as the test with the destroyed node shows.
    WorldTouch(director, 1).press(360, 220);
    EXPECT_EQ(node, TQDragNode::currentDragNode());
    EXPECT_EQ(DragNodeStatusNULL, other->getStatus());
    EXPECT_EQ(scene, other->getParent());
    EXPECT_EQ(std::vector<int>{21}, log.begun);
}

TEST_F(DragNode, WithDraggingOffTheNodeHandlesNoTouch)
{
    node->setDragEnabled(false);
    director.step();
    finger.press(160, 140);
    EXPECT_EQ(nullptr, TQDragNode::currentDragNode());
    EXPECT_EQ(container, node->getParent());
    EXPECT_TRUE(log.begun.empty());
}

TEST_F(DragNode, APressOutsideTheInheritedClipRectangleIsIgnored)
{
    node->setIsClip(true);
    // The node covers y 130 to 170 and the clip y 150 to 170, so a press at 140 is on the node but
    // cut off, and one at 160 is inside both.
    node->setClipRect(Rect(150, 150, 60, 20));
    finger.press(160, 140);
    EXPECT_EQ(nullptr, TQDragNode::currentDragNode());
    finger.lift(160, 140);
    finger.press(160, 160);
    EXPECT_EQ(node, TQDragNode::currentDragNode());
}

TEST_F(DragNode, ANodeDestroyedDuringItsDragLetsTheNextDragStart)
{
    TQDragNode* other = make(22);
    other->setPosition(300, 200);
    scene->addChild(other);
    director.step();
    finger.press(160, 140);
    node->removeFromParentAndCleanup(true);
    // The tree's hold went with the removal; this gives up the test's own, and the node is
    // destroyed in the middle of its drag.
    node->release();
    // The node is gone, so its pointer must not stay in the list of held nodes.
    held.erase(std::find(held.begin(), held.end(), node));
    // A pointer left here would block the next drag, since a press is ignored while one is
    // running.
    EXPECT_EQ(nullptr, TQDragNode::currentDragNode());
    finger.lift(160, 140);

    finger.press(360, 220);
    EXPECT_EQ(other, TQDragNode::currentDragNode());
}

TEST_F(DragNode, TheDropPutsTheNodeBackIntoAnOldParentThatWasTakenAwayAndLetGoMeanwhile)
{
    finger.press(160, 140);
    container->removeFromParentAndCleanup(true);
    held.erase(std::find(held.begin(), held.end(), container));
    container->release();
    // Only the drag held the old parent; it goes once the node is back in it, and lets the node go.
    finger.lift(160, 140);
    EXPECT_EQ(nullptr, node->getParent());
    EXPECT_EQ(21, log.droppedTag);
    EXPECT_EQ(21, node->getTag());
}

TEST_F(DragNode, TintingAFramedNodeTintsTheFrameAndClearsTheFill)
{
    FrameCapture capture;
    TQDragNode* plain = make(30);
    plain->setColor(Color4B(1, 2, 3, 255));
    EXPECT_EQ(Color4B(1, 2, 3, 255), plain->getBackgroundColor());

    node->setBackgroundColor(Color4B(9, 9, 9, 255));
    node->setFrame9AtlasType(14);
    node->setFrameVisibled(true);
    // With a frame shown, the colour goes to its nine quads and the fill turns fully transparent,
    // so no polygon is drawn; the plain node above takes the same colour as its fill.
    node->setColor(Color4B(1, 2, 3, 255));
    EXPECT_EQ(0, node->getBackgroundColor().a);
    director.step();
    const Texture* frame = TextureCache::sharedTextureCache()->addImage(skins.path("kernal/9Atlas14.png"));
    std::vector<DrawCommand> quads = capture.recorder().quadsWithTexture(frame);
    ASSERT_EQ(9u, quads.size());
    EXPECT_EQ(Color4B(1, 2, 3, 255), quads[0].colors[0]);
    EXPECT_EQ(0, capture.recorder().count(DrawCommand::Polygon));
}

TEST_F(DragNode, AFrameIsDrawnOnlyWhileVisible)
{
    FrameCapture capture;
    node->setFrame9AtlasType(14);
    director.step();
    const Texture* frame = TextureCache::sharedTextureCache()->addImage(skins.path("kernal/9Atlas14.png"));
    EXPECT_TRUE(capture.recorder().quadsWithTexture(frame).empty());
    node->setFrameVisibled(true);
    director.step();
    EXPECT_EQ(9u, capture.recorder().quadsWithTexture(frame).size());
    // A skin number without files leaves the frame as it was.
    node->setFrame9AtlasType(15);
    director.step();
    EXPECT_EQ(9u, capture.recorder().quadsWithTexture(frame).size());
}

} // namespace
