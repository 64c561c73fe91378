// System-font text: font-name mapping, right-to-left layout, joining, cells and line breaks.
#include "FontLibrary.h"
#include "Image.h"
#include "TempResourceRoots.h"
#include "TextRenderer.h"

#include <gtest/gtest.h>

namespace {
// Renders short strings into images and checks the result through image sizes, ink and the cells
// reported for the characters. Cells come in the order of the text, not of the screen, so
// comparing their x positions reveals the direction in which a run was laid out. The fixture
// supplies a default font name and size, while font mapping is checked directly on the shared
// FontLibrary.
const std::string kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"; // salaam: seen, lam, alef, meem
const std::string kBeh = "\xd8\xa8";

struct TextRendererTest : ::testing::Test {
    // Names set on the shared library would otherwise carry over into the next test.
    void TearDown() override { FontLibrary::purgeShared(); }
    bool render(const std::string& text, Image* image, std::vector<GlyphCell>* cells = nullptr, float size = 20)
    {
        return TextRenderer::render(text, "ArialRoundedMTBold", size, image, cells);
    }
    TempResourceRoots roots;
};

// The columns holding any ink.
std::pair<int, int> inkColumns(const Image& image)
{
    // Without any ink the result is (width, -1), a first column greater than the last.
    int first = image.getWidth(), last = -1;
    // The threshold of 64 out of 255 leaves out the faintest edge pixels.
    for (int row = 0; row < image.getHeight(); ++row)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.pixelAt(x, row)[3] > 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}
} // namespace

TEST_F(TextRendererTest, DefaultNameMapsToDejaVuAndUnknownNamesFail)
{
    EXPECT_NE(FontLibrary::shared()->fontFileFor("ArialRoundedMTBold").find("DejaVu"), std::string::npos);
    Image image;
    EXPECT_TRUE(render("Hi", &image));
    EXPECT_FALSE(TextRenderer::render("Hi", "NoSuchFont", 20, &image, nullptr));
    // Both an empty string and malformed UTF-8 make rendering fail; the byte 0xff cannot occur in
    // UTF-8.
    EXPECT_FALSE(render("", &image));
    EXPECT_FALSE(render("bad \xff byte", &image));
}

TEST_F(TextRendererTest, ResourceTableAndHostSettingOverrideTheNames)
{
    // The table is written before the library is fetched, since nothing below loads it explicitly.
    // An empty value takes the mapping away from a name that has one by default.
    roots.writeResource(FontLibrary::tableResource, "# fonts\nSerif = DejaVuSerif.ttf\nArialRoundedMTBold = \n");
    FontLibrary* fonts = FontLibrary::shared();
    EXPECT_NE(fonts->fontFileFor("Serif").find("DejaVuSerif.ttf"), std::string::npos);
    EXPECT_EQ(fonts->fontFileFor("ArialRoundedMTBold"), "");
    // A font set by the host takes effect even where the table left the name empty.
    fonts->setFontFile("ArialRoundedMTBold", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(fonts->fontFileFor("ArialRoundedMTBold"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    fonts->setFontFile("Serif", "");
    EXPECT_EQ(fonts->fontFileFor("Serif"), "");
    EXPECT_FALSE(fonts->loadFontTable("no equals sign here"));
    // A relative path that climbs out with ".." leaves the name unmapped, while the absolute path
    // above is accepted.
    fonts->setFontFile("Escape", "../../etc/passwd");
    EXPECT_EQ(fonts->fontFileFor("Escape"), "");
}

TEST_F(TextRendererTest, PersianJoinsAndRunsRightToLeft)
{
    Image word, isolated;
    std::vector<GlyphCell> cells;
    ASSERT_TRUE(render(kPersian, &word, &cells));
    // One cell for each character, not for each byte: the word is eight bytes long but four
    // letters.
    ASSERT_EQ(cells.size(), 4u);
    for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_LT(cells[i].rect.getMidX(), cells[i - 1].rect.getMidX()) << "character " << i;
    // The first letter of a right-to-left word ends at the image's right edge, within a pixel.
    EXPECT_NEAR(cells[0].rect.getMaxX(), word.getWidth(), 1.0f);

    // Two joined behs take the initial and final forms, which are narrower than two isolated ones.
    Image pair;
    ASSERT_TRUE(render(kBeh + kBeh, &pair));
    ASSERT_TRUE(render(kBeh, &isolated));
    EXPECT_LT(pair.getWidth(), 2 * isolated.getWidth());
}

TEST_F(TextRendererTest, MixedLineKeepsLatinRunsLeftToRightInsideARightToLeftLine)
{
    std::vector<GlyphCell> cells;
    Image image;
    ASSERT_TRUE(render(kPersian + " AB", &image, &cells));
    // Four Persian letters, a space and two Latin letters: cells 0 to 3 are the word, 4 the space,
    // 5 'A' and 6 'B'.
    ASSERT_EQ(cells.size(), 7u);
    // The Latin run stands left of the Persian word, its own letters in reading order.
    EXPECT_LT(cells[5].rect.getMidX(), cells[6].rect.getMidX());
    EXPECT_LT(cells[6].rect.getMidX(), cells[3].rect.getMidX());
}

TEST_F(TextRendererTest, LinesStackAndNewlinesGetMarkedCells)
{
    Image one, two;
    std::vector<GlyphCell> cells;
    ASSERT_TRUE(render("ab", &one));
    ASSERT_TRUE(render("ab\ncd", &two, &cells));
    EXPECT_EQ(two.getHeight(), 2 * one.getHeight());
    // The newline takes a cell of its own, so 'a' and 'b' are 0 and 1, the break is 2, and 'c'
    // starts the second line at 3.
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[2].newline, 1);
    EXPECT_EQ(cells[0].rect.origin.y, 0);
    // Cell y grows downwards from the top of the image, so the second line begins one line height
    // down.
    EXPECT_EQ(cells[3].rect.origin.y, one.getHeight());
    EXPECT_FLOAT_EQ(cells[0].rect.getMaxX(), cells[1].rect.getMinX());
    auto ink = inkColumns(one);
    EXPECT_GE(ink.first, 0);
    EXPECT_LE(ink.second, one.getWidth() - 1);
}

TEST_F(TextRendererTest, DoubleSizeDoublesThePixels)
{
    Image small, large;
    ASSERT_TRUE(render("Label", &small, nullptr, 16));
    ASSERT_TRUE(render("Label", &large, nullptr, 32));
    // Sizes are whole pixels, so exact doubling cannot be expected and a few pixels of tolerance
    // remain.
    EXPECT_NEAR(large.getWidth(), 2 * small.getWidth(), 3);
    EXPECT_NEAR(large.getHeight(), 2 * small.getHeight(), 2);
}
