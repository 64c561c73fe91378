// Text runs: the layout of glyph runs whose quads and word breaks the tests lay by hand (cells of 10 pixels, a
// space a blank cell, alternating between two glyph pages), so no number depends on a font; texture runs.
#include "HeadlessDirector.h"
#include "TQFontTTF.h"
#include "TQPath.h"
#include "TQTextAtlas.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

const char* const kFont = "ArialRoundedMTBold";
const Color4B kWhite(255, 255, 255, 255);
constexpr float kCell = 10;
// This lies between the two line heights the cases start with, 5 and 20, so both the run's own
// height and an older, larger one get to win.
constexpr float kRunLineHeight = 12;
// "Salam" in Persian: glyph runs refuse it, so it becomes a texture run.
const char* const kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";

// A glyph-mode run whose quads are laid here: character i covers x [10 i, 10 i + 10] (a blank zero-height cell
// for a space, which is also a word break), y [0, 8], on page i % 2, so the pages' map order is not text order.
TQTextAtlas* handRun(const std::string& text, bool emptyPage = false)
{
    // The autorelease pool owns the run, so callers must not release it.
    auto* run = new TQTextAtlas();
    run->autorelease();
    run->undoCleanupIfNotBeAdded();
    // This helper returns a value, and the fatal ASSERT macros work only in functions returning
    // void, so the checks here are EXPECT ones.
    EXPECT_TRUE(run->initWithString("x", kFont, 13, kWhite));
    TQFontTTF* glyphs = run->getGlyphs();
    EXPECT_NE(glyphs, nullptr);
    // The "x" was needed only to get a run in glyph mode. Setting an empty text clears the font's
    // own quads, so that only those laid below are left.
    glyphs->updateFontQuads("", kWhite);
    const unsigned char texel[4] = {255, 255, 255, 255};
    auto* texture = new Texture();
    texture->initWithData(texel, 1, 1);
    // With an empty text the loop below adds nothing, so this page stays without quads; otherwise
    // the run has no page at all.
    if (emptyPage) {
        auto* page = new TextureAtlas();
        page->initWithTexture(texture, 4);
        glyphs->m_pages[0] = page;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // A reference to the map's slot: a new key gives a null pointer, and the page made below
        // is stored straight into the map through it.
        TextureAtlas*& page = glyphs->m_pages[static_cast<unsigned int>(i % 2)];
        if (!page) {
            page = new TextureAtlas();
            page->initWithTexture(texture, 4);
        }
        const float x0 = kCell * static_cast<float>(i), x1 = x0 + kCell;
        const float top = text[i] == ' ' ? 0 : 8;
        Quad quad;
        quad.tl = {{x0, top}, kWhite, {0, 0}};
        quad.bl = {{x0, 0}, kWhite, {0, 1}};
        quad.tr = {{x1, top}, kWhite, {1, 0}};
        quad.br = {{x1, 0}, kWhite, {1, 1}};
        // Inserting at the end keeps the characters of one page in text order, which
        // quadsInTextOrder relies on.
        page->insertQuad(quad, page->getTotalQuads());
        // A break is stored as the left x of the space in the unwrapped run: "abcd ef" has one at
        // 40.
        if (text[i] == ' ')
            glyphs->m_wordBreaks.push_back(x0);
    }
    texture->release();
    // These values replace the font's own metrics, so the wrapping works with 10 pixels per
    // character and a line of 12.
    glyphs->setLayoutMetrics(kCell * static_cast<float>(text.size()), kRunLineHeight);
    return run;
}

// The quads of a run in text order: the builder puts character i at index i / 2 of page i % 2.
std::vector<const Quad*> quadsInTextOrder(TQTextAtlas* run, size_t count)
{
    // The pointers lead into the pages' own storage, so collect them after the layout and add no
    // quads while they are in use. The count must not exceed the length of the text.
    std::vector<const Quad*> quads;
    for (size_t i = 0; i < count; ++i)
        quads.push_back(run->getGlyphs()->m_pages.at(static_cast<unsigned int>(i % 2))->getQuads() + i / 2);
    return quads;
}

// Different heights in the two records show which one a wrap has changed.
TQTextLines twoRecords()
{
    TQTextLines lines(2);
    lines.front().height = 7;
    lines.back().height = 3;
    return lines;
}

// One layout with its expected result. The pen's x is the room left on the line: a piece of text
// ends at the pen, and the pen then moves left to where the piece starts. Every finished line
// therefore ends at the right edge.
struct LayoutCase {
    const char* name;
    const char* language;
    float contentScale;
    unsigned int width;      // points
    float used;              // pixels of the line already used, right of the pen
    unsigned int lineHeight; // in force before the run
    const char* text;
    std::vector<float> left; // each glyph's left x afterwards, in text order
    std::vector<int> line;   // each glyph's line, 0 for the pen's
    // The left edge of the last piece: "ab" on an empty line of 100 leaves the pen at 100 - 20 =
    // 80.
    float penX;
    int wraps;
};

// Not zero, so a layout that measured from 0 instead of from the pen would fail.
constexpr float kPenY = -7;

const LayoutCase kLayoutCases[] = {
    {"EnglishFirstWordBeyondTheRestOfTheLineStartsTheRunOnTheNextLine", "en", 1, 100, 70, 5, "abcd ef",
     {30, 40, 50, 60, 70, 80, 90}, {1, 1, 1, 1, 1, 1, 1}, 30, 1},
    {"OtherLanguagesFillTheLineAndBreakAtTheFirstGlyphThatCrosses", "fr", 1, 100, 70, 5, "abcd ef",
     {0, 10, 20, 60, 70, 80, 90}, {0, 0, 0, 1, 1, 1, 1}, 60, 1},
    {"TheLimitIsTheWidthTimesTheContentScale", "fr", 2, 50, 70, 5, "abcd ef",
     {0, 10, 20, 60, 70, 80, 90}, {0, 0, 0, 1, 1, 1, 1}, 60, 1},
    {"AnOlderLineHeightLargerThanTheRunsStaysAndEachWrapAddsIt", "fr", 1, 100, 70, 20, "abcd ef",
     {0, 10, 20, 60, 70, 80, 90}, {0, 0, 0, 1, 1, 1, 1}, 60, 1},
    {"EnglishMovesAWordThatWouldCrossToTheNextLine", "EN-gb", 1, 60, 0, 5, "aa bbbb cc",
     {30, 40, 50, 20, 30, 40, 50, 30, 40, 50}, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, 30, 2},
    {"OtherLanguagesBreakInsideTheWord", "fr", 1, 60, 0, 5, "aa bbbb cc",
     {0, 10, 20, 30, 40, 50, 20, 30, 40, 50}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, 20, 1},
    {"EnglishBreaksAWordLongerThanTheWidthGlyphByGlyph", "en", 1, 25, 0, 5, "abcdef",
     {5, 15, 5, 15, 5, 15}, {0, 0, 1, 1, 2, 2}, 5, 2},
    {"OtherLanguagesBreakAWordLongerThanTheWidthGlyphByGlyph", "fr", 1, 25, 0, 5, "abcdef",
     {5, 15, 5, 15, 5, 15}, {0, 0, 1, 1, 2, 2}, 5, 2},
    {"ARunOnAFreshLineEndsAtTheRightEdge", "en", 1, 100, 0, 5, "ab", {80, 90}, {0, 0}, 80, 0},
};

struct TQTextAtlasLayout : ::testing::TestWithParam<LayoutCase> {};

TEST_P(TQTextAtlasLayout, PiecesEndAtTheirLinesPenInTheirOwnOrderAndEachWrapGrowsTheLastRecord)
{
    const LayoutCase& c = GetParam();
    TempResourceRoots roots;
    HeadlessDirector director(c.contentScale);
    // The language decides between wrapping by word and by glyph, so it must be set before
    // setDrawAt runs.
    TQPath::getSingleton()->m_language = c.language;
    TQTextAtlas* run = handRun(c.text);
    const float limit = c.contentScale * static_cast<float>(c.width);
    Point pen(limit - c.used, kPenY);
    unsigned int lineHeight = c.lineHeight;
    TQTextLines lines = twoRecords();

    ASSERT_TRUE(run->setDrawAt(pen, c.width, lineHeight, lines));

    // The larger height wins: 5 becomes 12, while 20 stays.
    const unsigned int expectedHeight = std::max(c.lineHeight, static_cast<unsigned int>(kRunLineHeight));
    EXPECT_EQ(lineHeight, expectedHeight);
    const std::vector<const Quad*> quads = quadsInTextOrder(run, c.left.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        EXPECT_FLOAT_EQ(quads[i]->bl.position.x, c.left[i]);
        EXPECT_FLOAT_EQ(quads[i]->br.position.x, c.left[i] + kCell);
        const float bottom = kPenY - static_cast<float>(expectedHeight) * static_cast<float>(c.line[i] + 1);
        EXPECT_FLOAT_EQ(quads[i]->bl.position.y, bottom);
        // The top left corner must move together with the bottom one, otherwise the glyph would be
        // slanted.
        EXPECT_FLOAT_EQ(quads[i]->tl.position.x, c.left[i]);
    }
    EXPECT_FLOAT_EQ(pen.x, c.penX);
    EXPECT_FLOAT_EQ(pen.y, kPenY - static_cast<float>(expectedHeight) * static_cast<float>(c.wraps));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front().height, 7u);
    // Wraps add no records; they make the last one taller. Two wraps of 12 give 3 + 24 = 27, and
    // the record before it keeps its 7.
    EXPECT_EQ(lines.back().height, 3u + expectedHeight * static_cast<unsigned int>(c.wraps));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so the name of a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, TQTextAtlasLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct TQTextAtlasTest : ::testing::Test {
    TempResourceRoots roots;
    HeadlessDirector director;
};

TEST_F(TQTextAtlasTest, ATextureRunAnswersFalseAndChangesNothing)
{
    auto* run = new TQTextAtlas();
    run->undoCleanupIfNotBeAdded();
    ASSERT_TRUE(run->initWithString(kPersian, kFont, 13, kWhite));
    EXPECT_EQ(run->getGlyphs(), nullptr);
    EXPECT_FALSE(run->getGlyphCells().empty());
    Point pen(90, -4);
    unsigned int lineHeight = 5;
    TQTextLines lines = twoRecords();
    // False tells the caller that nothing was placed: the pen, the line height and the records are
    // passed by reference and come back as they were.
    EXPECT_FALSE(run->setDrawAt(pen, 100, lineHeight, lines));
    EXPECT_EQ(pen, Point(90, -4));
    EXPECT_EQ(lineHeight, 5u);
    EXPECT_EQ(lines.back().height, 3u);
    EXPECT_EQ(run->quadCount(), 0u);
    run->release();
}

TEST_F(TQTextAtlasTest, AGlyphRunWithoutPagesOrQuadsAnswersTrueAndMovesNothingNotEvenThePenOrTheLineHeight)
{
    for (bool emptyPage : {false, true}) {
        SCOPED_TRACE(emptyPage ? "a page without quads" : "no page");
        TQTextAtlas* run = handRun("", emptyPage);
        ASSERT_EQ(run->getGlyphs()->m_pages.empty(), !emptyPage);
        Point pen(40, -4);
        unsigned int lineHeight = 5;
        TQTextLines lines = twoRecords();
        EXPECT_TRUE(run->setDrawAt(pen, 100, lineHeight, lines));
        EXPECT_EQ(pen, Point(40, -4));
        // The run's height of 12 would have won over 5, so a run without quads must return before
        // the heights are compared.
        EXPECT_EQ(lineHeight, 5u);
        EXPECT_EQ(lines.back().height, 3u);
    }
}

TEST_F(TQTextAtlasTest, TextureRunsKeepOneCellPerCharacterAndABatchThatDoublesWhenFull)
{
    auto* run = new TQTextAtlas();
    run->undoCleanupIfNotBeAdded();
    ASSERT_TRUE(run->initWithString(kPersian, kFont, 13, kWhite));
    // The string is eight bytes of UTF-8 but four characters, so cells are counted by character.
    EXPECT_EQ(run->getGlyphCells().size(), 4u);
    const Size size = run->atlasSize();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    Quad quad;
    for (int i = 0; i < 30; ++i)
        run->addQuad(quad);
    EXPECT_EQ(run->quadCount(), 30u);
    run->release();

    auto* nothing = new TQTextAtlas();
    nothing->undoCleanupIfNotBeAdded();
    EXPECT_FALSE(nothing->initWithString(nullptr, kFont, 13, kWhite));
    EXPECT_FALSE(nothing->initWithString("a", nullptr, 13, kWhite));
    EXPECT_FALSE(nothing->initWithString("a", "NoSuchFont", 13, kWhite));
    // After a failed init the run has no batch to add to; the quad is dropped without an error,
    // and the size stays zero.
    nothing->addQuad(quad);
    EXPECT_EQ(nothing->quadCount(), 0u);
    EXPECT_EQ(nothing->atlasSize(), Size(0, 0));
    nothing->release();
}

TEST_F(TQTextAtlasTest, GlyphRunsAreColouredAtOnceAndAnswerTheNodesRecord)
{
    auto* run = new TQTextAtlas();
    run->undoCleanupIfNotBeAdded();
    const Color4B red(200, 10, 20, 255);
    ASSERT_TRUE(run->initWithString("Hi", kFont, 13, red));
    ASSERT_NE(run->getGlyphs(), nullptr);
    // The run has no class record of its own, so runtime class checks cannot tell it from a plain
    // node.
    EXPECT_EQ(run->getRuntimeClass(), &TQNode::classTQNode);
    for (const auto& page : run->getGlyphs()->m_pages)
        for (unsigned int i = 0; i < page.second->getTotalQuads(); ++i)
            EXPECT_EQ(page.second->getQuads()[i].br.color, red);
    run->release();
}

TEST(SortVector, OrdersByTheBottomLeftXAndRefusesMissingQuads)
{
    Quad a, b;
    a.bl.position.x = 1;
    b.bl.position.x = 2;
    EXPECT_TRUE(sortVector(&a, &b));
    EXPECT_FALSE(sortVector(&b, &a));
    // Equal positions must give false both ways, because std::sort requires a strict ordering.
    EXPECT_FALSE(sortVector(&a, &a));
    EXPECT_FALSE(sortVector(nullptr, &b));
    EXPECT_FALSE(sortVector(&a, nullptr));
}

} // namespace
