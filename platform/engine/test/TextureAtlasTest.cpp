// Quad batches: insertion, replacement and removal at an index, a capacity that doubles, drawing all quads.
#include "AutoreleasePool.h"
#include "DrawContext.h"
#include "DrawRecorder.h"
#include "SoftwareRenderer.h"
#include "Texture.h"
#include "TextureAtlas.h"

#include <gtest/gtest.h>

namespace {
// A quad whose top-left x tells it apart.
Quad marked(float x)
{
    Quad q;
    q.tl.position = Vertex3F(x, 1);
    q.bl.position = Vertex3F(x, 0);
    q.tr.position = Vertex3F(x + 1, 1);
    q.br.position = Vertex3F(x + 1, 0);
    q.tl.color = q.bl.color = q.tr.color = q.br.color = Color4B(255, 255, 255, 255);
    // The texture's second coordinate grows downwards: the bottom corners have 1. The top left
    // corner keeps its default coordinates.
    q.tr.texCoords = Tex2F(1, 0);
    q.br.texCoords = Tex2F(1, 1);
    q.bl.texCoords = Tex2F(0, 1);
    return q;
}

// Reads the marks back in index order, so that a test can compare the whole batch with one list.
std::vector<float> marks(const TextureAtlas& atlas)
{
    std::vector<float> xs;
    for (unsigned int i = 0; i < atlas.getTotalQuads(); ++i)
        xs.push_back(atlas.getQuads()[i].tl.position.x);
    return xs;
}

struct TextureAtlasTest : ::testing::Test {
    void SetUp() override
    {
        // Four bytes of 255 make a single opaque white pixel.
        std::vector<uint8_t> white(4, 255);
        texture.initWithData(white.data(), 1, 1);
        texture.retain(); // held by the test as well as by atlases
    }
    // Atlases made by createWithTexture are autoreleased. Draining here lets them go while the
    // texture member still exists.
    void TearDown() override { AutoreleasePool::shared().drain(); }
    // This is a plain member, not a heap object, so its count must not reach zero when an atlas
    // releases it. The extra retain in SetUp prevents that.
    Texture texture;
};
} // namespace

TEST_F(TextureAtlasTest, InsertReplaceAndRemoveAtAnIndex)
{
    TextureAtlas atlas;
    ASSERT_TRUE(atlas.initWithTexture(&texture, 4));
    atlas.insertQuad(marked(1), 0);
    atlas.insertQuad(marked(3), 1);
    atlas.insertQuad(marked(2), 1);   // before the second
    atlas.insertQuad(marked(4), 99);  // past the end appends
    EXPECT_EQ(marks(atlas), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_TRUE(atlas.updateQuad(marked(9), 2));
    // Index 4 is one past the last of four quads. Replacing there fails, unlike inserting, which
    // appends.
    EXPECT_FALSE(atlas.updateQuad(marked(7), 4));
    atlas.removeQuadAtIndex(0);
    // An index past the end removes nothing: 1, 2, 9, 4 has lost just its first quad.
    atlas.removeQuadAtIndex(10);
    EXPECT_EQ(marks(atlas), (std::vector<float>{2, 9, 4}));
    atlas.removeAllQuads();
    EXPECT_EQ(atlas.getTotalQuads(), 0u);
    // Emptying the atlas keeps the room it had.
    EXPECT_EQ(atlas.getCapacity(), 4u);
}

TEST_F(TextureAtlasTest, AFullAtlasDoublesItsCapacity)
{
    TextureAtlas* atlas = TextureAtlas::createWithTexture(&texture, 2);
    ASSERT_NE(atlas, nullptr);
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 5; ++i) {
        atlas->insertQuad(marked(static_cast<float>(i)), atlas->getTotalQuads());
        // Growth happens when a quad no longer fits: the third insertion takes the capacity from 2
        // to 4, the fifth from 4 to 8.
        capacities.push_back(atlas->getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<unsigned int>{2, 2, 4, 4, 8}));
    EXPECT_FALSE(atlas->resizeCapacity(4)); // smaller than its five quads
    EXPECT_TRUE(atlas->resizeCapacity(20));
    EXPECT_EQ(atlas->getCapacity(), 20u);
    // Creation gives null without a texture or with a capacity of zero.
    EXPECT_EQ(TextureAtlas::createWithTexture(nullptr, 2), nullptr);
    EXPECT_EQ(TextureAtlas::createWithTexture(&texture, 0), nullptr);
}

TEST_F(TextureAtlasTest, DrawsEveryQuadInTheNodeSpace)
{
    SoftwareRenderer* shared = SoftwareRenderer::shared();
    shared->setFrameSize(20, 10);
    DrawRecorder recorder;
    shared->setRecorder(&recorder);
    DrawContext::setNodeTransform(AffineTransform::translation(5, 2));
    TextureAtlas atlas;
    ASSERT_TRUE(atlas.initWithTexture(&texture, 3));
    // The marks are 0, 2 and 4. The last quad's top left corner (4, 1), moved by (5, 2), is the
    // (9, 3) expected below.
    for (int i = 0; i < 3; ++i)
        atlas.insertQuad(marked(static_cast<float>(2 * i)), atlas.getTotalQuads());
    atlas.drawQuads();
    ASSERT_EQ(recorder.count(DrawCommand::TexturedQuad), 3);
    EXPECT_EQ(recorder.commands()[2].points[0], Point(9, 3));
    EXPECT_EQ(recorder.commands()[2].texture, &texture);
    recorder.clear();
    // Five quads are asked for from index 2 on, but one is left there, so the count is cut to 1.
    atlas.drawNumberOfQuads(5, 2);
    EXPECT_EQ(recorder.count(DrawCommand::TexturedQuad), 1);
    // The shared renderer was given a pointer to the local recorder, so it is purged before the
    // recorder goes out of scope.
    SoftwareRenderer::purgeShared();
}
