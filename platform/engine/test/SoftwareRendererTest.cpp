// The rasteriser: exact texel placement, shared edges, blending, scissors and clamped sampling.
#include "DrawRecorder.h"
#include "Image.h"
#include "SoftwareRenderer.h"
#include "Texture.h"

#include <gtest/gtest.h>

namespace {
// RGBA of the frame pixel at (x, y), y upwards.
uint32_t at(const Image& frame, int x, int y)
{
    // Image rows run from the top down, so y is turned over: in a frame 12 high, y = 0 reads row
    // 11.
    const uint8_t* p = frame.pixelAt(x, frame.getHeight() - 1 - y);
    // Widened before the shift: a uint8_t would be promoted to int, and 255 << 24 does not fit
    // there.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A texture whose texel (x, row) is (x * 16, row * 16, 0, 255).
Texture* gradientTexture(int width, int height)
{
    Image image(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.pixelAt(x, row);
            // Stays within a byte up to 16 columns or rows, as 15 · 16 = 240. Blue is not written
            // and is expected to read as 0.
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(row * 16);
            p[3] = 255;
        }
    // The caller owns the reference and must release the texture.
    auto* texture = new Texture();
    texture->initWithImage(&image);
    return texture;
}

// Row 0 of a texture is its top, so v0 goes to the upper corners and v1 to the lower ones. The
// defaults show the whole texture.
Quad quadAt(float x, float y, float w, float h, Color4B color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
{
    Quad q;
    q.tl = {{x, y + h}, color, {u0, v0}};
    q.bl = {{x, y}, color, {u0, v1}};
    q.tr = {{x + w, y + h}, color, {u1, v0}};
    q.br = {{x + w, y}, color, {u1, v1}};
    return q;
}

constexpr Color4B kWhite(255, 255, 255, 255);

struct SoftwareRendererTest : ::testing::Test {
    // A new renderer for each test, so no scissor or target carries over. Tests that draw without
    // clearing rely on a frame that starts as opaque black.
    void SetUp() override { renderer.setFrameSize(16, 12); }
    SoftwareRenderer renderer;
};
} // namespace

TEST_F(SoftwareRendererTest, UnscaledQuadCopiesEveryTexelToItsPixelInBothFilters)
{
    Texture* texture = gradientTexture(4, 3);
    for (bool linear : {false, true}) {
        linear ? texture->setAntiAliasTexParameters() : texture->setAliasTexParameters();
        renderer.clear(Color4B(0, 0, 0, 255));
        // Covers x 2..5 and y 5..7. Texel row 0 lands on y = 7, hence the 7 - row below.
        renderer.drawQuad(texture, quadAt(2, 5, 4, 3, kWhite));
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(at(renderer.frame(), 2 + x, 7 - row), uint32_t(x * 16) << 24 | uint32_t(row * 16) << 16 | 255)
                    << "texel " << x << "," << row << (linear ? " linear" : " nearest");
        // One pixel beyond each side: left, right, above and below.
        EXPECT_EQ(at(renderer.frame(), 1, 6), 0x000000ffu);
        EXPECT_EQ(at(renderer.frame(), 6, 6), 0x000000ffu);
        EXPECT_EQ(at(renderer.frame(), 3, 8), 0x000000ffu);
        EXPECT_EQ(at(renderer.frame(), 3, 4), 0x000000ffu);
    }
    texture->release();
}

TEST_F(SoftwareRendererTest, TranslucentPrimitivesSharingEdgesBlendEveryPixelOnce)
{
    Color4B half(255, 0, 0, 128);
    // Two quads side by side with fractional corners, and a fan polygon whose triangles share diagonals.
    Texture* white = new Texture();
    std::vector<uint8_t> opaque(4, 255);
    white->initWithData(opaque.data(), 1, 1);
    renderer.drawQuad(white, quadAt(0.3f, 0.7f, 5.4f, 4.1f, half));
    // Starts where the first quad ends, at 0.3 + 5.4 = 5.7. The centre of pixel 5 is at 5.5 and
    // that of pixel 6 at 6.5, so the edge parts them.
    renderer.drawQuad(white, quadAt(5.7f, 0.7f, 4.6f, 4.1f, half));
    // Its lowest point is y = 5.5, above the quads' top at 4.8. The shapes do not overlap, so a
    // pixel blended twice can only come from a shared edge.
    Point hexagon[] = {{3, 6}, {8, 5.5f}, {12.5f, 7}, {13, 10}, {8, 11.5f}, {2.5f, 10}};
    renderer.fillPolygon(hexagon, 6, half);
    // Red at alpha 128 over black gives 128. A second blend would give about 128 + 128 · 127/255 =
    // 192, and a gap would leave black.
    const uint32_t once = 128u << 24 | 255;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t pixel = at(renderer.frame(), x, y);
            EXPECT_TRUE(pixel == once || pixel == 0x000000ffu) << x << "," << y << " " << std::hex << pixel;
        }
    EXPECT_EQ(at(renderer.frame(), 5, 2), once);  // left quad
    EXPECT_EQ(at(renderer.frame(), 6, 2), once);  // right quad
    EXPECT_EQ(at(renderer.frame(), 8, 8), once);  // polygon centre
    EXPECT_EQ(at(renderer.frame(), 11, 2), 0x000000ffu);
    white->release();
}

TEST_F(SoftwareRendererTest, CornerColourAndAlphaModulateAndBlend)
{
    Texture* white = new Texture();
    std::vector<uint8_t> texel = {200, 100, 50, 255};
    white->initWithData(texel.data(), 1, 1);
    struct Case {
        Color4B colour;
        Color4B under;
        uint32_t expected;
    };
    // The second case multiplies by the corner colour: 200 · 128/255 = 100 (0x64), 100 · 255/255 =
    // 100, 50 · 0 = 0. In the last one the ground has alpha 0 and adds no black: the colour stays
    // 200, 100, 50 and only the alpha becomes 0x80.
    const Case cases[] = {
        {Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255), 0xc86432ff},
        {Color4B(128, 255, 0, 255), Color4B(0, 0, 0, 255), 0x646400ff},
        {Color4B(255, 255, 255, 128), Color4B(0, 0, 255, 255), 0x643298ff}, // 200·128/255, 50·0.5 + 255·0.5
        {Color4B(255, 255, 255, 0), Color4B(1, 2, 3, 255), 0x010203ff},
        {Color4B(255, 255, 255, 128), Color4B(0, 0, 0, 0), 0xc8643280},     // over transparent keeps the colour
    };
    for (const Case& c : cases) {
        renderer.clear(c.under);
        renderer.drawQuad(white, quadAt(0, 0, 4, 4, c.colour));
        EXPECT_EQ(at(renderer.frame(), 1, 1), c.expected) << std::hex << c.expected;
    }
    white->release();
}

TEST_F(SoftwareRendererTest, NestedScissorsClipToTheirIntersectionAndPopBack)
{
    DrawRecorder recorder;
    renderer.setRecorder(&recorder);
    renderer.pushScissor(Rect(2, 2, 8, 8));
    renderer.pushScissor(Rect(6, 0, 10, 5));
    // x 2..10 meets 6..16 in 6..10, and y 2..10 meets 0..5 in 2..5.
    EXPECT_EQ(renderer.currentScissor(), Rect(6, 2, 4, 3));
    Point all[] = {{0, 0}, {16, 0}, {16, 12}, {0, 12}};
    renderer.fillPolygon(all, 4, Color4B(0, 255, 0, 255));
    // Brings back (2, 2, 8, 8), so the next scissor is cut against that one and not against (6, 2,
    // 4, 3).
    renderer.popScissor();
    renderer.pushScissor(Rect(20, 20, 5, 5)); // no overlap: hides everything
    renderer.fillPolygon(all, 4, Color4B(255, 0, 0, 255));
    renderer.popScissor();
    renderer.popScissor();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 6 && x < 10 && y >= 2 && y < 5;
            EXPECT_EQ(at(renderer.frame(), x, y), inside ? 0x00ff00ffu : 0x000000ffu) << x << "," << y;
        }
    EXPECT_FALSE(renderer.isScissored());
    // The fill that was hidden entirely is recorded too, with an empty scissor.
    ASSERT_EQ(recorder.count(DrawCommand::Polygon), 2);
    EXPECT_TRUE(recorder.commands()[0].scissored);
    EXPECT_EQ(recorder.commands()[0].scissor, Rect(6, 2, 4, 3));
    EXPECT_EQ(recorder.commands()[1].scissor.size, Size(0, 0));
}

TEST_F(SoftwareRendererTest, LinearSamplingNeverBleedsFromTexelsOutsideTheQuad)
{
    Texture* texture = gradientTexture(4, 3);
    // Texels 1..2 of row 1, drawn three times larger.
    renderer.drawQuad(texture, quadAt(0, 0, 6, 3, kWhite, 0.25f, 1.0f / 3, 0.75f, 2.0f / 3));
    for (int x = 0; x < 6; ++x) {
        uint32_t pixel = at(renderer.frame(), x, 1);
        unsigned red = pixel >> 24;
        // Without clamping, pixel 0 would sample at 1 + 0.5/3 = 1.17 texels, between the centres
        // of texels 0 and 1, and give about 11. At the other end pixel 5 would take in texel 3 and
        // give about 37.
        EXPECT_GE(red, 16u) << x;
        EXPECT_LE(red, 32u) << x;
        EXPECT_EQ((pixel >> 16) & 0xff, 16u) << x;
    }
    texture->release();
}

TEST_F(SoftwareRendererTest, LinesAreWideQuadsAndRenderTargetsKeepTheirOwnScissors)
{
    // Would cut off nearly the whole line if it also held for the offscreen image.
    renderer.pushScissor(Rect(0, 0, 1, 1));
    Image offscreen(4, 4);
    renderer.pushTarget(&offscreen);
    EXPECT_FALSE(renderer.isScissored());
    renderer.drawLine(Point(0, 2), Point(4, 2), 2, Color4B(0, 0, 255, 255));
    renderer.popTarget();
    EXPECT_TRUE(renderer.isScissored());
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(offscreen.pixelAt(x, 1)[2], 255) << x; // rows 1 and 2 from the top hold y 1..3
        EXPECT_EQ(offscreen.pixelAt(x, 2)[2], 255) << x;
        // Alpha 0 shows that these rows were not touched at all, where a black pixel would have
        // alpha 255.
        EXPECT_EQ(offscreen.pixelAt(x, 0)[3], 0) << x;
        EXPECT_EQ(offscreen.pixelAt(x, 3)[3], 0) << x;
    }
}

TEST_F(SoftwareRendererTest, UnusableCoordinatesDrawNothing)
{
    Texture* texture = gradientTexture(2, 2);
    float nan = std::numeric_limits<float>::quiet_NaN();
    renderer.drawQuad(texture, quadAt(nan, 0, 4, 4, kWhite));
    // 3e9 is beyond the range of a 32-bit int, so these corners cannot be turned into pixel
    // indices as they are.
    renderer.drawQuad(texture, quadAt(-3e9f, -3e9f, 6e9f, 6e9f, kWhite));
    // Finite texture coordinates whose difference overflows: no texel mapping exists.
    renderer.drawQuad(texture, quadAt(0, 0, 4, 4, kWhite, -1.5e38f, 0, 1.5e38f, 1));
    renderer.drawQuad(texture, quadAt(0, 0, 4, 4, kWhite, 0, -1.5e38f, 1, 1.5e38f));
    renderer.drawQuad(nullptr, quadAt(0, 0, 4, 4, kWhite));
    // A line without length has no direction, so there is no side on which to give it its width.
    renderer.drawLine(Point(1, 1), Point(1, 1), 3, kWhite);
    for (size_t i = 0; i < renderer.frame().pixels().size(); i += 4)
        ASSERT_EQ(renderer.frame().pixels()[i], 0) << i;
    texture->release();
}
