// System-font textures with their cells: Persian joined right to left where glyph runs refuse it.
#include "AutoreleasePool.h"
#include "FontLibrary.h"
#include "TQFontTTF.h"
#include "TQGlyphCache.h"
#include "TQTexture2D.h"

#include <gtest/gtest.h>

namespace {
struct TQTexture2DTest : ::testing::Test {
    void TearDown() override
    {
        AutoreleasePool::shared().drain();
        TQGlyphCache::purgeShared();
        FontLibrary::purgeShared();
    }
};
const std::string kPersian = "\xd9\x86\xd9\x85\xdb\x8c \xd8\xaa\xd9\x88\xd8\xa7\xd9\x86"; // nemi tavaan
} // namespace

TEST_F(TQTexture2DTest, PersianFallsBackToAJoinedRightToLeftTexture)
{
    // The glyph-run font gives null for this text, which is why it has to be drawn as a texture.
    EXPECT_EQ(TQFontTTF::newFontTTF(kPersian.c_str(), "ArialRoundedMTBold", 20, 0, 0), nullptr);
    TQTexture2D texture;
    std::vector<GlyphCell> cells = texture.renderText(kPersian.c_str(), "ArialRoundedMTBold", 20);
    // Three letters, a blank and four letters: 8 cells from 15 bytes, and letters that join still
    // get a cell each.
    ASSERT_EQ(cells.size(), 8u); // one per character
    EXPECT_GT(texture.getPixelsWide(), 0);
    // Text order runs from the right edge leftwards.
    EXPECT_NEAR(cells.front().rect.getMaxX(), texture.getPixelsWide(), 1.0f);
    // Every cell must end where the one before it in the text begins, or further left; the 0.01
    // only absorbs rounding.
    for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_LE(cells[i].rect.getMaxX(), cells[i - 1].rect.getMinX() + 0.01f) << i;
    for (const GlyphCell& cell : cells) {
        EXPECT_EQ(cell.newline, 0);
        EXPECT_EQ(cell.rect.size.height, texture.getPixelsHigh());
    }
}

TEST_F(TQTexture2DTest, TextThatCannotBeRenderedGivesNoCells)
{
    TQTexture2D texture;
    // A missing font, an empty text and a null one all give no cells and leave the texture without
    // a size. The same object can still render afterwards.
    EXPECT_TRUE(texture.renderText("x", "Missing", 20).empty());
    EXPECT_TRUE(texture.renderText("", "ArialRoundedMTBold", 20).empty());
    EXPECT_TRUE(texture.renderText(nullptr, "ArialRoundedMTBold", 20).empty());
    EXPECT_EQ(texture.getPixelsWide(), 0);
    std::vector<GlyphCell> cells = texture.renderText("a\nb", "ArialRoundedMTBold", 20);
    ASSERT_EQ(cells.size(), 3u);
    // The line break has a cell of its own, flagged as such, so the cells stay in step with the
    // characters.
    EXPECT_EQ(cells[1].newline, 1);
}
