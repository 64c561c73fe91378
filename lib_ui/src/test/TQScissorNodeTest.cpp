// The clipping node: its rectangle from the world origin and its own scale, at content scales 1 and 2, and a
// child drawn outside it leaves no pixel.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "HeadlessDirector.h"
#include "ParamName.h"
#include "Scene.h"
#include "TQScissorNode.h"

#include <gtest/gtest.h>

using namespace TQEngine;

namespace {
struct ScissorCase {
    const char* name;
    float contentScale;
    Rect clip; // world pixels
};

struct TQScissorNodeTest : ::testing::TestWithParam<ScissorCase> {
    HeadlessDirector director{GetParam().contentScale};
    FrameCapture capture;
    Scene* scene = director.runScene();
};
} // namespace

TEST_P(TQScissorNodeTest, ClipsToTheWorldOriginAndItsOwnScaledSize)
{
    // The node's origin lies at world (10, 20) through a parent whose scale does not reach the clip's size.
    TQNode* parent = TQNode::node();
    parent->setPosition(Point(4, 8));
    parent->setScale(3);
    scene->addChild(parent);
    TQScissorNode* clip = TQScissorNode::scissor();
    ASSERT_NE(clip, nullptr);
    clip->setPosition(Point(2, 4));
    clip->setContentSize(Size(100, 50));
    parent->addChild(clip);
    clip->setScaleX(2);
    clip->setScaleY(0.5f);
    TQNode* inside = TQNode::node();
    inside->setContentSize(Size(10, 10));
    inside->setBackgroundColor(Color4B(255, 255, 255, 255));
    clip->addChild(inside);
    TQNode* outside = TQNode::node();
    outside->setPosition(Point(0, 100));
    outside->setContentSize(Size(10, 10));
    outside->setBackgroundColor(Color4B(255, 0, 0, 255));
    clip->addChild(outside);
    director.step();

    const Rect& expected = GetParam().clip;
    EXPECT_EQ(clip->clipRectInPixels(), expected);
    int drawn = 0;
    for (const DrawCommand& command : capture.recorder().commands())
        if (command.kind == DrawCommand::Polygon) {
            EXPECT_TRUE(command.scissored);
            EXPECT_EQ(command.scissor, expected);
            ++drawn;
        }
    EXPECT_EQ(drawn, 2);
    // The outside child would stand at world y 20 + 3 × 0.5 × 100 = 170 points: nothing of it is drawn.
    const float s = GetParam().contentScale;
    for (int y = 0; y < static_cast<int>(375 * s); y += 5)
        ASSERT_NE(framePixel(static_cast<int>(12 * s), y), 0xff0000ffu) << y;
    EXPECT_EQ(framePixel(static_cast<int>(12 * s), static_cast<int>(22 * s)), 0xffffffffu);
}

INSTANTIATE_TEST_SUITE_P(ContentScales, TQScissorNodeTest,
                         ::testing::Values(ScissorCase{"one", 1, Rect(10, 20, 200, 25)},
                                           ScissorCase{"two", 2, Rect(20, 40, 400, 50)}),
                         ParamName<ScissorCase>());
