// The animation node: its size from the frame (scaled or not, at both content scales), the frame drawn in its
// box, the completion selector and replacing the animation.
#include "AnimationStage.h"
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "TQAnimationNode.h"

#include <gtest/gtest.h>

#include <array>

using namespace TQEngine;

namespace {
// The colours at the centres of the four quadrants (top left, top right, bottom left, bottom right) of the
// node's box on the window.
std::array<uint32_t, 4> quadrants(const SceneNode* node)
{
    // Sizes and positions are in points while the frame is read in pixels. For a 32x16 node at
    // (200, 100) and content scale 2 the columns are 416 and 448 and the rows 224 and 208. The
    // upper row comes first because y grows upwards, and the node's position is taken as its lower
    // left corner.
    const float s = Director::sharedDirector()->getContentScaleFactor();
    const Point at = node->getPosition();
    const Size size = node->getContentSize();
    const float xs[2] = {(at.x + size.width / 4) * s, (at.x + size.width * 3 / 4) * s};
    const float ys[2] = {(at.y + size.height * 3 / 4) * s, (at.y + size.height / 4) * s};
    std::array<uint32_t, 4> seen{};
    // The remainder picks the column and the quotient the row, so index 2 reads the left column of
    // the lower row.
    for (int i = 0; i < 4; ++i)
        seen[static_cast<size_t>(i)] = framePixel(static_cast<int>(xs[i % 2]), static_cast<int>(ys[i / 2]));
    return seen;
}

class CompletionTarget : public EngineObject {
public:
    // The call is counted first, because removing the node may destroy it and nothing may be read
    // from it afterwards.
    void onComplete(SceneNode* node)
    {
        ++calls;
        if (removes)
            node->removeFromParentAndCleanup(true);
    }
    int calls = 0;
    bool removes = false;
};
} // namespace

TEST(TQAnimationNode, TakesTheScaledFrameSizeAndDrawsTheFrameInItsBox)
{
    struct Case {
        float contentScale;
        bool scaled;
        unsigned int id;
        EnumFrameAnchor anchor;
        Size size;
    };
    // The 64x32-pixel frame is 64x32 points at content scale 1 and 32x16 at 2; the art scale is 0.5 and 1.
    const Case cases[] = {
        {1, true, 1, EnumFrameAnchorCenter, Size(32, 16)},
        {1, false, 1, EnumFrameAnchorFoot, Size(64, 32)},
        {2, true, 1, EnumFrameAnchorFoot, Size(32, 16)},
        {2, false, 1, EnumFrameAnchorCenter, Size(32, 16)},
        // The source box (100x60 pixels) sizes the node when the frame rectangle is not in use.
        {1, false, 2, EnumFrameAnchorCenter, Size(100, 60)},
        {2, true, 2, EnumFrameAnchorFoot, Size(50, 30)},
    };
    // The expected size is the frame in points times the art scale when scaling is asked for:
    // 64x32 × 0.5 = 32x16 at content scale 1, and 32x16 × 1 at content scale 2, where scaled and
    // unscaled agree. The anchor has no part in it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "content scale " << c.contentScale << (c.scaled ? ", scaled" : "")
                                        << ", animation " << c.id << ", anchor " << c.anchor);
        // Each case needs a stage of its own, since the content scale belongs to the running
        // director.
        AnimationStage stage(c.contentScale);
        FrameCapture capture;
        TQAnimationNode* node = TQAnimationNode::nodeWithAnimation(AnimationStage::make(1, c.id, c.anchor), c.scaled);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getContentSize(), c.size);
        node->setContentSize(Size(5, 5));
        EXPECT_EQ(node->getContentSize(), c.size) << "setContentSize changes nothing";
        // Only the first animation has the four-colour frame that the pixel checks below expect;
        // for the other the size is all that is compared.
        if (c.id != 1)
            continue;
        node->setPosition(200, 100);
        stage.director.director()->getRunningScene()->addChild(node);
        stage.director.step();
        // The colours read as red, green, blue, alpha. Both anchors occur among these cases and
        // must give the same picture, so the frame fills the node's box wherever its own anchor
        // lies.
        EXPECT_EQ(quadrants(node), (std::array<uint32_t, 4>{0xff0000ffu, 0xffffffffu, 0x00ffffffu, 0xff00ffffu}));
        node->setAnimationColor(Color4B(0, 255, 0, 255));
        // The frame is chosen by hand, and the single step that follows is too short to move on to
        // the next. Green tinting removes red and blue, so both upper quadrants come out pure
        // green.
        node->setCurrentFrameIndex(1);
        stage.director.step();
        EXPECT_EQ(quadrants(node)[0], 0x00ff00ffu);
        EXPECT_EQ(quadrants(node)[1], 0x00ff00ffu) << "tinted";
    }
}

TEST(TQAnimationNode, TheSelectorFiresOnceOnlyAfterSetAutoremoveOnComplete)
{
    // The order of the two setters must not matter, but setAutoremoveOnComplete has to be called
    // at some point, even with false, for the selector to be heard.
    enum Order { SelectorAlone, AutoremoveFirst, SelectorFirst };
    const struct {
        Order order;
        int calls;
    } cases[] = {{SelectorAlone, 0}, {AutoremoveFirst, 1}, {SelectorFirst, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        AnimationStage stage;
        TQAnimationNode* node = TQAnimationNode::nodeWithAnimation(AnimationStage::make(1, 1));
        ASSERT_NE(node, nullptr);
        stage.director.director()->getRunningScene()->addChild(node);
        CompletionTarget target;
        if (c.order == AutoremoveFirst)
            node->setAutoremoveOnComplete(false);
        node->setSelectorOnComplete(&target, nodeCallbackSelector(&CompletionTarget::onComplete));
        if (c.order == SelectorFirst)
            node->setAutoremoveOnComplete(false);
        // One run takes 24 steps: four frames of six steps each. After 23 nothing may have fired,
        // and the 60 steps that follow contain the end and leave time for an unwanted second call.
        stage.director.step(23);
        EXPECT_EQ(target.calls, 0);
        stage.director.step(60);
        EXPECT_EQ(target.calls, c.calls);
    }
}

TEST(TQAnimationNode, ASelectorThatRemovesTheNodeOnCompletionIsSafe)
{
    AnimationStage stage;
    TQAnimation* animation = AnimationStage::make(1, 1);
    TQAnimationNode* node = TQAnimationNode::nodeWithAnimation(animation);
    ASSERT_NE(node, nullptr);
    Scene* scene = stage.director.director()->getRunningScene();
    // Counted before the node is added, so getting this number back means that the node has left
    // the scene.
    const unsigned int before = scene->getChildrenCount();
    scene->addChild(node);
    CompletionTarget target;
    target.removes = true;
    // With this on, both the node and the selector want the removal when the animation ends. The
    // count of children must still drop by one only, and the node pointer is not used again after
    // the steps.
    node->setAutoremoveOnComplete(true);
    node->setSelectorOnComplete(&target, nodeCallbackSelector(&CompletionTarget::onComplete));
    stage.director.step(24);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), before);
    stage.director.step(30);
    EXPECT_EQ(target.calls, 1);
}

TEST(TQAnimationNode, SettingTheAnimationItHoldsKeepsItAliveAndRestartsIt)
{
    AnimationStage stage;
    TQAnimation* animation = AnimationStage::make(1, 1);
    TQAnimationNode* node = TQAnimationNode::nodeWithAnimation(animation);
    ASSERT_NE(node, nullptr);
    stage.director.director()->getRunningScene()->addChild(node);
    stage.director.step(12); // the pool has let go of the factory's reference
    // At six steps per frame, 12 steps lead to index 2, which makes the return to 0 below visible
    // as a restart.
    EXPECT_EQ(animation->getCurrentFrameIndex(), 2u);
    // With the pool's reference gone the animation depends on the node, so letting go of the old
    // one before holding the new one would destroy it here.
    node->setAnimation(animation);
    EXPECT_EQ(node->getAnimation(), animation);
    EXPECT_TRUE(animation->isStarted());
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
    stage.director.step(6);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 1u);

    // Another animation takes its place: the old one is stopped and let go.
    animation->retain();
    node->setAnimation(AnimationStage::make(2, 1), false);
    EXPECT_FALSE(animation->isStarted());
    // The one reference left is the test's own, taken just before the exchange so that the old
    // animation can still be examined.
    EXPECT_EQ(animation->retainCount(), 1u);
    animation->release();
    EXPECT_EQ(node->getContentSize(), Size(8, 8));
}

TEST(TQAnimationNode, WithoutAnAnimationItIsWindowSizedAndDrawsOnlyItsBackground)
{
    AnimationStage stage;
    FrameCapture capture;
    // A null animation still gives a node, not a null result, even when scaling is asked for.
    TQAnimationNode* node = TQAnimationNode::nodeWithAnimation(nullptr, true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getAnimation(), nullptr);
    EXPECT_EQ(node->getContentSize(), Director::sharedDirector()->getWinSize());
    node->setBackgroundColor(Color4B(0, 0, 255, 255));
    // These three calls have no animation to act on and must pass without effect; only the
    // background colour set before them shows in the frame.
    node->setAutoremoveOnComplete(true);
    node->setCurrentFrameIndex(3);
    node->setAnimationColor(Color4B(1, 2, 3, 4));
    stage.director.director()->getRunningScene()->addChild(node);
    stage.director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 0);
    EXPECT_EQ(framePixel(300, 200), 0x0000ffffu);
    node->setAnimation(nullptr);
    EXPECT_EQ(node->getContentSize(), Director::sharedDirector()->getWinSize()) << "null keeps the size";
}

TEST(TQAnimationNode, DestroyingTheNodeStopsItsAnimation)
{
    AnimationStage stage;
    TQAnimation* animation = AnimationStage::make(1, 1);
    // This extra reference keeps the animation readable after the node has gone. A final count of
    // 1 then proves that the node gave its own back.
    animation->retain();
    {
        // Leaving the block only ends the pointer's scope. The node was never added to a scene, so
        // nothing keeps it once the pool lets go.
        TQAnimationNode* node = TQAnimationNode::nodeWithAnimation(animation);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(animation->isStarted());
    }
    stage.director.step(2); // the node goes with the pool and its one-shot clean-up
    EXPECT_FALSE(animation->isStarted());
    EXPECT_EQ(animation->retainCount(), 1u);
    animation->release();
}
