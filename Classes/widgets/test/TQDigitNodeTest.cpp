// The digit node: the glyph of each byte, the fonts' columns, the layout and content size, and the calls that
// change nothing.
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "Scene.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQTile.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TQEngine::TQImage;

namespace {

constexpr int kGlyphPixels = 4; // each glyph column is 4 pixels wide and 8 high
const Color4B kWhite(255, 255, 255, 255);

uint32_t opaque(int, int) { return 0xffffffffu; }

// The fonts' glyph columns, grouped as the fonts list them.
int columnsOf(int font)
{
    for (int f : {7, 10, 14, 18, 20, 21})
        if (font == f)
            return 10;
    for (int f : {12, 13, 17})
        if (font == f)
            return 13;
    return font == 4 ? 14 : font == 19 ? 15 : 12;
}

struct TQDigitNodeTest : PoolDrainingTest {
    void SetUp() override
    {
        for (int font = 0; font < 24; font += font == 0 ? 3 : 1)
            roots.writePng("kernal/digit" + std::to_string(font) + ".png", columnsOf(font) * kGlyphPixels, 8, opaque);
        scene = director.runScene();
    }
    void TearDown() override
    {
        TextureCache::purgeSharedTextureCache();
        PoolDrainingTest::TearDown();
    }
    TQDigitNode* placed()
    {
        TQDigitNode* node = TQDigitNode::digit();
        scene->addChild(node);
        return node;
    }
    // The glyph each child image shows, read from its texture rectangle.
    static std::vector<int> glyphs(const TQDigitNode* node)
    {
        std::vector<int> shown;
        if (auto* children = node->getChildren())
            for (EngineObject* child : children->data()) {
                const TQTile* tile = static_cast<TQImage*>(child)->getTile();
                shown.push_back(static_cast<int>(tile->getTextureRect().origin.x) / kGlyphPixels);
            }
        return shown;
    }
    static std::vector<EngineObject*> childList(const TQDigitNode* node)
    {
        return node->getChildren() ? node->getChildren()->data() : std::vector<EngineObject*>();
    }

    TempResourceRoots roots;
    HeadlessDirector director{2}; // the art scale is 1: a glyph of 4 pixels is 2 points wide
    Scene* scene = nullptr;
};

} // namespace

TEST_F(TQDigitNodeTest, EachByteIsOneImageOfItsGlyph)
{
    struct Case {
        const char* text;
        std::vector<int> glyphs;
    };
    const Case cases[] = {
        {"1:05", {1, 14, 0, 5}},
        {"a1", {0, 1}},
        {"1a", {1, 1}},
        {"9\xc3\xa9", {9, 9, 9}}, // a two-byte character: two images repeating the glyph before it
        {"+-/%:0123456789", {10, 11, 12, 13, 14, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"", {}},
    };
    TQDigitNode* node = placed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        node->setNumerType("x", 3, kWhite); // a different text, so every case builds
        node->setNumerType(c.text, 0, kWhite);
        EXPECT_EQ(glyphs(node), c.glyphs);
        EXPECT_STREQ(node->getNumber().getData(), c.text);
        // Left to right from x 0, each as wide as one glyph; the node as wide as all of them.
        float x = 0;
        for (EngineObject* child : childList(node)) {
            auto* image = static_cast<TQImage*>(child);
            EXPECT_EQ(image->getPosition().x, x);
            EXPECT_EQ(image->getPosition().y, 0);
            x += 2;
        }
        EXPECT_EQ(node->getContentSize().width, 2.0f * c.glyphs.size());
        EXPECT_EQ(node->getContentSize().height, 4);
    }
}

TEST_F(TQDigitNodeTest, EveryFontIsCutIntoItsColumns)
{
    TQDigitNode* node = placed();
    for (int font = 3; font < 24; ++font) {
        SCOPED_TRACE(font);
        node->setNumerType("9", font, kWhite);
        ASSERT_EQ(glyphs(node), (std::vector<int>{9}));
        EXPECT_EQ(node->getType(), font);
        EXPECT_EQ(static_cast<TQImage*>(childList(node)[0])->getTile()->getTextureRect().size.width, kGlyphPixels);
    }
}

TEST_F(TQDigitNodeTest, TheTintReachesEveryImage)
{
    const Color4B red(255, 0, 0, 200);
    TQDigitNode* node = TQDigitNode::digitWithNumer("12", 3, red);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(childList(node).size(), 2u);
    for (EngineObject* child : childList(node)) {
        EXPECT_EQ(static_cast<TQImage*>(child)->getTransparency().g, 0);
        EXPECT_EQ(static_cast<TQImage*>(child)->getTransparency().a, 200);
    }
}

TEST_F(TQDigitNodeTest, CallsThatChangeNothing)
{
    TQDigitNode* node = placed();
    node->setNumerType("42", 3, kWhite);
    const std::vector<EngineObject*> built = childList(node);
    ASSERT_EQ(built.size(), 2u);
    struct Case {
        const char* name;
        const char* text;
        int type;
    };
    const Case cases[] = {
        {"the same text and font", "42", 3}, {"a font past the last", "7", 24}, {"a negative font", "7", -1},
        {"a font without its picture", "7", 1},   {"null text", nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setNumerType(c.text, c.type, Color4B(0, 0, 255, 255));
        EXPECT_EQ(childList(node), built);
        EXPECT_STREQ(node->getNumber().getData(), "42");
        EXPECT_EQ(node->getType(), 3);
        EXPECT_EQ(static_cast<TQImage*>(built[0])->getTransparency().b, 255); // not tinted again either
    }
    // The same text in another font is built again.
    node->setNumerType("42", 5, kWhite);
    EXPECT_NE(childList(node), built);
    EXPECT_EQ(glyphs(node), (std::vector<int>{4, 2}));
}
