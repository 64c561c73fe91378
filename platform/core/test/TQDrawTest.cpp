// The drawing helpers: nested scissors in world pixels, shapes in node points, textures at points.
#include "DrawContext.h"
#include "DrawRecorder.h"
#include "FrameProbe.h"
#include "SoftwareRenderer.h"
#include "TQDraw.h"
#include "Texture.h"

#include <gtest/gtest.h>

namespace {
// The renderer and the node transform are shared state, so both are set up anew for each test.
// TearDown() runs before the recorder member is destroyed, so the renderer is purged while the
// recorder it points to still exists.
struct TQDrawTest : ::testing::Test {
    void SetUp() override
    {
        SoftwareRenderer::shared()->setFrameSize(20, 20);
        SoftwareRenderer::shared()->setRecorder(&recorder);
        DrawContext::setNodeTransform(AffineTransform::identity());
    }
    void TearDown() override { SoftwareRenderer::purgeShared(); }
    DrawRecorder recorder;
};
const Color4B kGreen(0, 255, 0, 255);
} // namespace

TEST_F(TQDrawTest, NestedScissorClipsToTheIntersectionAndNothingOutside)
{
    TQDraw::pushScissor(Rect(2, 2, 10, 10));
    // Meets the first scissor in x 8 to 12 and y 5 to 12, a box of 4 by 7 at (8, 5).
    TQDraw::pushScissor(Rect(8, 5, 10, 10));
    TQDraw::drawRecttangle(Rect(0, 0, 20, 20), kGreen);
    TQDraw::drawLine(Point(0, 10), Point(20, 10), kGreen, 3);
    TQDraw::popScissor();
    // The outer scissor is back after one pop, so of this 3 by 3 square only the pixel at (2, 2)
    // shows.
    TQDraw::drawRecttangle(Rect(0, 0, 3, 3), Color4B(255, 0, 0, 255));
    TQDraw::popScissor();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Pixels read as red, green, blue, alpha from the top byte down, so this is the opaque
            // black of an untouched frame.
            uint32_t expected = 0x000000ff;
            if (x >= 8 && x < 12 && y >= 5 && y < 12)
                expected = 0x00ff00ff;
            else if (x >= 2 && x < 3 && y >= 2 && y < 3)
                expected = 0xff0000ff;
            EXPECT_EQ(framePixel(x, y), expected) << x << "," << y;
        }
    ASSERT_EQ(recorder.commands().size(), 3u);
    EXPECT_EQ(recorder.commands()[1].kind, DrawCommand::Line);
    EXPECT_EQ(recorder.commands()[1].scissor, Rect(8, 5, 4, 7));
    EXPECT_EQ(recorder.commands()[2].scissor, Rect(2, 2, 10, 10));
}

TEST_F(TQDrawTest, ShapesFollowTheNodeTransformAndTexturesSitAtThePoint)
{
    DrawContext::setNodeTransform(AffineTransform::translation(5, 4));
    Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    TQDraw::drawPolygon(square, 4, kGreen, 1);
    ASSERT_EQ(recorder.count(DrawCommand::Line), 4);
    // The fourth line closes the polygon from (0, 4) back to (0, 0), each end moved by (5, 4).
    EXPECT_EQ(recorder.commands()[3].points[0], Point(5, 8));
    EXPECT_EQ(recorder.commands()[3].points[1], Point(5, 4));

    std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    Texture texture;
    texture.initWithData(red.data(), 2, 2);
    // Point (1, 1) lands on (6, 5), so the 2 by 2 texture covers x 6 to 7 and y 5 to 6, and (8, 7)
    // stays black.
    TQDraw::drawTextureAtPoint(&texture, Point(1, 1), Color4B(255, 255, 255, 255), false);
    EXPECT_EQ(framePixel(6, 5), 0xff0000ffu);
    EXPECT_EQ(framePixel(7, 6), 0xff0000ffu);
    EXPECT_EQ(framePixel(8, 7), 0x000000ffu);
    // The transform moves (10, 10) to (15, 14) before half the texture's size is taken off.
    TQDraw::drawTextureAtPoint(&texture, Point(10, 10), Color4B(255, 255, 255, 255), true);
    EXPECT_EQ(recorder.commands().back().points[1], Point(14, 13)); // centred: bottom-left one below and left
}
