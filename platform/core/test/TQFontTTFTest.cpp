// Glyph runs: refusals, line-up of copies, word breaks, colours, drawing and the glyph cache.
#include "AutoreleasePool.h"
#include "DrawContext.h"
#include "DrawRecorder.h"
#include "FontLibrary.h"
#include "HeadlessDirector.h"
#include "SoftwareRenderer.h"
#include "TQFontTTF.h"
#include "TQGlyphCache.h"
#include "TextureAtlas.h"

#include <gtest/gtest.h>

namespace {
const char* kFont = "ArialRoundedMTBold";

struct TQFontTTFTest : ::testing::Test {
    void TearDown() override
    {
        // Drained first, so that objects awaiting release go while the glyph cache, the fonts and
        // the renderer still exist.
        AutoreleasePool::shared().drain();
        TQGlyphCache::purgeShared();
        FontLibrary::purgeShared();
        SoftwareRenderer::purgeShared();
    }
};

// Every quad of a run, page by page in storage order.
std::vector<Quad> quadsOf(const TQFontTTF* run)
{
    // Quads are copied, so a result stays valid after the run is laid out again. Tests that use a
    // character's position as the index rely on the run's glyphs sharing one page, since the order
    // is by page first.
    std::vector<Quad> all;
    for (const auto& page : run->m_pages)
        all.insert(all.end(), page.second->getQuads(), page.second->getQuads() + page.second->getTotalQuads());
    return all;
}
} // namespace

TEST_F(TQFontTTFTest, RefusesWhatGlyphRunsCannotShow)
{
    struct Case {
        const char* text;
        const char* font;
        int flags;
    };
    // A run is refused as a whole: one unsupported character, a broken UTF-8 sequence, an unknown
    // font, a null text or a flag other than 0 gives null instead of a partial run. The joiner's
    // literal is split in two because a "b" straight after \x8c would be read as a further hex
    // digit.
    const Case refused[] = {
        {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", kFont, 0}, // Persian
        {"shalom \xd7\xa9", kFont, 0},                  // a Hebrew letter inside Latin text
        {"a\xe2\x80\x8c" "b", kFont, 0},                // zero-width non-joiner
        {"hi", "NoSuchFont", 0},
        {"\xee\x80\x80", kFont, 0},                     // a character the font has no glyph for
        {"bad \xc3", kFont, 0},                         // not UTF-8
        {"hi", kFont, 1},
        {nullptr, kFont, 0},
    };
    for (const Case& c : refused)
        EXPECT_EQ(TQFontTTF::newFontTTF(c.text, c.font, 20, 0, c.flags), nullptr) << (c.text ? c.text : "null");
    // Empty text differs from null: it gives a run with no pages and no width, which still knows
    // the line height of its font.
    TQFontTTF* empty = TQFontTTF::newFontTTF("", kFont, 20, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize().width, 0);
    EXPECT_GT(empty->getLineHeight(), 0);
    EXPECT_TRUE(empty->m_pages.empty());
}

TEST_F(TQFontTTFTest, CopiesWithAnotherExtraLineUpWithTheMainGlyphs)
{
    TQFontTTF* main = TQFontTTF::newFontTTF("Copy me", kFont, 18, 0, 0);
    TQFontTTF* copy = TQFontTTF::newFontTTF("Copy me", kFont, 18, -1.5f, 0);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(copy, nullptr);
    std::vector<Quad> a = quadsOf(main), b = quadsOf(copy);
    ASSERT_EQ(a.size(), 7u);
    ASSERT_EQ(a.size(), b.size());
    // Left edges and tops are compared exactly, without a tolerance, because copies drawn over one
    // another must not drift apart. The seven quads include one for the space.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].bl.position.x, b[i].bl.position.x) << i;
        EXPECT_EQ(a[i].tr.position.y, b[i].tr.position.y) << i;
    }
    EXPECT_EQ(main->getContentSize(), copy->getContentSize());
    EXPECT_EQ(copy->getExtra(), -1.5f);
}

TEST_F(TQFontTTFTest, WordBreaksFallOnTheSpacesInOrder)
{
    // The characters take quads 0 to 8, with the spaces at 2, 5 and 6. Two spaces in a row give
    // two breaks, not one.
    TQFontTTF* run = TQFontTTF::newFontTTF("ab cd  ef", kFont, 20, 0, 0);
    ASSERT_NE(run, nullptr);
    std::vector<Quad> quads = quadsOf(run);
    ASSERT_EQ(quads.size(), 9u);
    ASSERT_EQ(run->m_wordBreaks.size(), 3u);
    EXPECT_EQ(run->m_wordBreaks[0], quads[2].bl.position.x);
    EXPECT_EQ(run->m_wordBreaks[1], quads[5].bl.position.x);
    EXPECT_EQ(run->m_wordBreaks[2], quads[6].bl.position.x);
    EXPECT_GE(run->m_wordBreaks[0], quads[1].bl.position.x);
    EXPECT_LE(run->m_wordBreaks[0], quads[3].bl.position.x);
    // The spaces are blank: no height, at the baseline.
    EXPECT_EQ(quads[2].tl.position.y, quads[2].bl.position.y);
    // Quads lie between 0 and the line height, and within the run's advance.
    for (const Quad& q : quads) {
        EXPECT_GE(q.bl.position.y, 0);
        EXPECT_LE(q.tl.position.y, run->getLineHeight());
        // Two units of slack let the last glyph's image reach a little past the run's advance.
        EXPECT_LE(q.br.position.x, run->getContentSize().width + 2);
    }
}

TEST_F(TQFontTTFTest, AFailedLayoutKeepsTheOldQuadsAndColoursFollow)
{
    TQFontTTF* run = TQFontTTF::newFontTTF("old", kFont, 20, 0, 0);
    ASSERT_NE(run, nullptr);
    Size before = run->getContentSize();
    // The text is an Arabic letter, which runs refuse. The new layout must not replace the old one
    // before it has succeeded, so the three quads of "old" and their size remain.
    EXPECT_FALSE(run->updateFontQuads("\xd8\xa8", Color4B(255, 0, 0, 255)));
    EXPECT_EQ(quadsOf(run).size(), 3u);
    EXPECT_EQ(run->getContentSize(), before);
    ASSERT_TRUE(run->updateFontQuads("longer text", Color4B(1, 2, 3, 4)));
    EXPECT_GT(run->getContentSize().width, before.width);
    EXPECT_EQ(quadsOf(run)[0].br.color, Color4B(1, 2, 3, 4));
    // Recolours the quads in place, with no new layout, and must reach every one of them.
    run->updateFontColor(Color4B(9, 9, 9, 9));
    for (const Quad& q : quadsOf(run))
        EXPECT_EQ(q.tl.color, Color4B(9, 9, 9, 9));
}

TEST_F(TQFontTTFTest, DrawsItsQuadsAtTheDrawOffset)
{
    SoftwareRenderer::shared()->setFrameSize(200, 50);
    DrawRecorder recorder;
    // The recorder is a local of this test and dies before TearDown() purges the renderer, so it
    // is detached again at the end.
    SoftwareRenderer::shared()->setRecorder(&recorder);
    DrawContext::setNodeTransform(AffineTransform::translation(10, 5));
    TQFontTTF* run = TQFontTTF::newFontTTF("Hi", kFont, 20, 0, 0);
    ASSERT_NE(run, nullptr);
    run->setDrawOffset(Point(1, -1));
    run->draw();
    std::vector<Quad> quads = quadsOf(run);
    ASSERT_EQ(recorder.count(DrawCommand::TexturedQuad), 2);
    // The offset and the node transform add up: 1 + 10 = 11 across and -1 + 5 = 4 up.
    EXPECT_EQ(recorder.commands()[0].points[1], Point(quads[0].bl.position.x + 11, quads[0].bl.position.y + 4));
    SoftwareRenderer::shared()->setRecorder(nullptr);
}

TEST_F(TQFontTTFTest, LayingOutTheSameTextAgainHitsTheGlyphCache)
{
    ASSERT_NE(TQFontTTF::newFontTTF("cache me", kFont, 20, 0, 0), nullptr);
    unsigned long first = TQGlyphCache::shared()->rasterisedGlyphs();
    // Eight characters, but "c" and "e" occur twice and a repeated glyph is rasterised once.
    EXPECT_EQ(first, 6u); // c, a, h, e, space, m
    ASSERT_NE(TQFontTTF::newFontTTF("cache me", kFont, 20, 0, 0), nullptr);
    EXPECT_EQ(TQGlyphCache::shared()->rasterisedGlyphs(), first);
    // The size is part of what the cache looks up, so at 21 the same six glyphs are made again and
    // the count reaches 12.
    ASSERT_NE(TQFontTTF::newFontTTF("cache me", kFont, 21, 0, 0), nullptr);
    EXPECT_EQ(TQGlyphCache::shared()->rasterisedGlyphs(), 2 * first);
}

TEST_F(TQFontTTFTest, ContentScaleTwoDoublesThePixelMetricsAndKeepsThePoints)
{
    Size points[2];
    float lineHeights[2], breaks[2];
    // The font size is 16 in the first pass and 32 in the second. Line height and word breaks are
    // in pixels and so double, while the content size is in points and stays. The tolerances are
    // there because a font at twice the size need not measure exactly double.
    for (int scale = 1; scale <= 2; ++scale) {
        HeadlessDirector director(static_cast<float>(scale));
        // Font sizes follow the content scale, as the widgets make them.
        TQFontTTF* run = TQFontTTF::newFontTTF("Wide words", kFont, 16.0f * scale, 0, 0);
        ASSERT_NE(run, nullptr);
        points[scale - 1] = run->getContentSize();
        lineHeights[scale - 1] = run->getLineHeight();
        breaks[scale - 1] = run->m_wordBreaks.at(0);
        // Lets this pass's run go before its director is destroyed at the end of the loop body.
        AutoreleasePool::shared().drain();
    }
    EXPECT_NEAR(lineHeights[1], 2 * lineHeights[0], 2);
    EXPECT_NEAR(breaks[1], 2 * breaks[0], 3);
    EXPECT_NEAR(points[1].width, points[0].width, 2);
    EXPECT_NEAR(points[1].height, points[0].height, 1);
}
