// The readable form of a design table into the store's plaintext, and the rows it refuses.
#include "TableText.h"

#include "EnumStaticTable.h"
#include "ParamName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives TableText::toPlaintext from a list of cases, each giving a design table, a readable text
// and either the plaintext or the exact error expected. An empty error marks a text that must
// convert, so one test body serves both outcomes. The two tables used reach the integer, text and
// scale checks between them.
struct TextCase {
    const char* name;
    unsigned int table;
    std::string readable;
    // The plaintext, or the error when the text is refused.
    std::string plaintext;
    std::string error;
};
// GoogleTest finds this by the argument's namespace, so it must stay beside TextCase; failures
// then show the case's name.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TableTextTest, ConvertsOrRefuses)
{
    const TextCase& c = GetParam();
    // A marker no case expects as plaintext, to show that a refused text leaves the output alone.
    std::string plaintext = "untouched";
    std::string error;
    const bool converted = TableText::toPlaintext(c.readable, *TableCatalogue::table(c.table), plaintext, error);
    EXPECT_EQ(converted, c.error.empty());
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(plaintext, converted ? c.plaintext : "untouched");
}

const unsigned int kText = EnumStaticTable_Load_Txt; // int id, text
const unsigned int kBuff = EnumStaticTable_BuffPerformance; // scale in cell 8

// The limit cases sit on either side of 4096: two bytes of "1|", 4093 of text and a bar make
// exactly 4096, and one more x is refused. The byte-order mark is a literal of its own because the
// "1" after it would otherwise be read as part of the last hex escape. The "#3" inside a text cell
// shows that '#' starts a comment only as the first visible character.
INSTANTIATE_TEST_SUITE_P(
    Texts, TableTextTest,
    ::testing::Values(
        TextCase {"CommentsAndEmptyLinesLeftOut", kText, "# id | text\n\n  # indented\n1|one|\n\n2|two|\n", "1|one|\n2|two|\n", ""},
        TextCase {"SpacesAroundCellsDropped", kText, " 1 |\tone two \t|\n", "1|one two|\n", ""},
        TextCase {"LastBarOptional", kText, "1 | one\n2 | two |\n", "1|one|\n2|two|\n", ""},
        TextCase {"ByteOrderMarkAndCarriageReturns", kText, "\xEF\xBB\xBF" "1|one\r\n2|two|\r\n", "1|one|\n2|two|\n", ""},
        TextCase {"ExtraCellsKept", kText, "1|one|spare|\n", "1|one|spare|\n", ""},
        TextCase {"TextPassedAsItIs", kText, "-1|a\\u200Fb #3|\n", "-1|a\\u200Fb #3|\n", ""},
        TextCase {"ScaleNumber", kBuff, "1|fx|1|2|0,1,2|1|1|0|0.5|\n", "1|fx|1|2|0,1,2|1|1|0|0.5|\n", ""},
        TextCase {"EmptyCell", kText, "# header\n1||one|\n", "", "line 2: cell 1 is empty"},
        TextCase {"BlankCell", kText, "1|one|\n | one|\n", "", "line 2: cell 0 is empty"},
        TextCase {"TooFewCells", kText, "1|\n", "", "line 1: 1 cells, the table reads 2"},
        TextCase {"IntegerColumnWithText", kText, "1a|one|\n", "", "line 1: cell 0 (getId) \"1a\" is not an integer"},
        TextCase {"IntegerColumnWithASignOnly", kText, "-|one|\n", "", "line 1: cell 0 (getId) \"-\" is not an integer"},
        TextCase {"ScaleColumnWithText", kBuff, "1|fx|1|2|p|1|1|0|big|\n", "",
                  "line 1: cell 8 (getEffectScale) \"big\" is not a number"},
        TextCase {"LineOverTheStoresLimit", kText, "1|" + std::string(4094, 'x') + "|\n", "", "line 1: longer than 4096 bytes"},
        TextCase {"LineAtTheStoresLimit", kText, "1|" + std::string(4093, 'x') + "|\n", "1|" + std::string(4093, 'x') + "|\n", ""},
        TextCase {"NoRows", kText, "# nothing yet\n\n", "", "no rows"}),
    ParamName<TextCase>());

} // namespace
