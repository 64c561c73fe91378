// Lines of a design-table file cut into cells, on bytes.
#include "TableLine.h"

#include "ParamName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs TableLine::cutCells on writable, zero-terminated byte buffers and compares the cell texts
// left in an ObjectArray, and the returned number of empty pieces, with expected values. Each
// LineCase drives one run of the parameterised test, which starts from a fresh array. A separate
// test passes one array through three cuts, to pin down which string objects are used again while
// something else still holds a reference to one.
struct LineCase {
    const char* name;
    std::string line;
    std::vector<std::string> cells;
    // Empty pieces dropped from the line, as returned by cutCells: "|||" gives 3 and no cells. A
    // piece that becomes empty only through escape removal stays a cell and is not counted.
    unsigned int skipped;
};
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TableLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(TableLineTest, CutsTheLineIntoItsCells)
{
    const LineCase& c = GetParam();
    std::vector<char> buffer(c.line.begin(), c.line.end());
    // cutCells receives a pointer without a length, so the end of the line must be marked here;
    // the copied string brings no terminator along.
    buffer.push_back('\0');
    ObjectArray<TQString>* cells = new ObjectArray<TQString>();
    EXPECT_EQ(TableLine::cutCells(buffer.data(), cells), c.skipped);
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < cells->count(); ++i)
        texts.push_back(cells->objectAtIndex(i)->toStdString());
    EXPECT_EQ(texts, c.cells);
    cells->release();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TableLineTest,
    ::testing::Values(
        LineCase {"Plain", "5|abc|7|", {"5", "abc", "7"}, 0},
        LineCase {"EmptyPieceSkipped", "5|abc||7|", {"5", "abc", "7"}, 1},
        LineCase {"TextAfterTheLastBarIsNoCell", "5|abc|7", {"5", "abc"}, 0},
        LineCase {"LeadingBar", "|5|", {"5"}, 1},
        LineCase {"ByteOrderMark", "\xEF\xBB\xBF" "5|a|", {"5", "a"}, 0},
        LineCase {"ByteOrderMarkBeforeAnEmptyPiece", "\xEF\xBB\xBF|5|", {"5"}, 1},
        LineCase {"ByteOrderMarkInsideACellStays", "a\xEF\xBB\xBF|", {"a\xEF\xBB\xBF"}, 0},
        LineCase {"CarriageReturnAfterTheLastBar", "5|a|\r", {"5", "a"}, 0},
        LineCase {"CarriageReturnInsideACellStays", "5|a\r|", {"5", "a\r"}, 0},
        LineCase {"DirectionEscapesRemoved", "ab\\u200Fcd\\u200E|x\\u200E\\u200Fy|", {"abcd", "xy"}, 0},
        LineCase {"ACellOfEscapesOnlyStaysAnEmptyCell", "\\u200F|7|", {"", "7"}, 0},
        // Each text is removed in one pass; what a removal joins is not scanned again.
        LineCase {"EscapeJoinedByARemovalStays", "\\u20\\u200F0F|", {"\\u200F"}, 0},
        LineCase {"OtherEscapesStay", "a\\u200Db\\n|", {"a\\u200Db\\n"}, 0},
        LineCase {"EmptyLine", "", {}, 0},
        LineCase {"BarsOnly", "|||", {}, 3},
        LineCase {"NoBar", "5 abc 7", {}, 0},
        LineCase {"ByteOrderMarkOnly", "\xEF\xBB\xBF", {}, 0},
        LineCase {"UnicodeText", "1|\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85|", {"1", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"}, 0}),
    ParamName<LineCase>());

} // namespace

TEST(TableLineReuseTest, StringsHeldElsewhereKeepTheirTextAndTheOthersTakeTheNextLine)
{
    ObjectArray<TQString>* cells = new ObjectArray<TQString>();
    char first[] = "1|kept|free|spare|";
    TableLine::cutCells(first, cells);
    TQString* kept = cells->objectAtIndex(1);
    TQString* free = cells->objectAtIndex(2);
    // The extra reference marks this string as in use outside the array, so the next cut must
    // leave its text alone.
    kept->retain();

    char second[] = "2|two|three|";
    EXPECT_EQ(TableLine::cutCells(second, cells), 0u);
    ASSERT_EQ(cells->count(), 3u);
    EXPECT_STREQ(kept->getData(), "kept");
    EXPECT_NE(cells->objectAtIndex(1), kept);
    EXPECT_EQ(cells->objectAtIndex(2), free);
    EXPECT_STREQ(cells->objectAtIndex(0)->getData(), "2");
    EXPECT_STREQ(cells->objectAtIndex(1)->getData(), "two");
    EXPECT_STREQ(free->getData(), "three");
    // The array gave up its reference when slot 1 got another object, so only the test's own is
    // left.
    EXPECT_EQ(kept->retainCount(), 1u);

    char empty[] = "";
    TableLine::cutCells(empty, cells);
    EXPECT_EQ(cells->count(), 0u);
    kept->release();
    cells->release();
}
