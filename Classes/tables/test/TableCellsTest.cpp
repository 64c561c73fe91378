// The cells of a row as a record reads them: int columns of pieces cut in place against the text conversion,
// and kept texts that outlive their line.
#include "TableArena.h"
#include "TableCell.h"
#include "TableCells.h"
#include "TableLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The cells of the texts joined into one line cut in place, with the slack a store's buffer has.
struct CutRow {
    std::vector<char> buffer;
    std::vector<TableLine::Piece> pieces;

    explicit CutRow(const std::vector<std::string>& cells)
    {
        std::string line;
        for (const std::string& cell : cells)
            line += cell + "|";
        buffer.assign(line.begin(), line.end());
        buffer.resize(buffer.size() + 8, '\0');
        TableLine::cutPieces(buffer.data(), line.size(), &pieces);
    }
};
} // namespace

TEST(TableCellsTest, IntColumnsOfCutPiecesReadAsTheirTexts)
{
    // Short decimals take the quick reading; everything else the text conversion.
    const std::vector<std::string> texts = {
        "0", "7", "42", "00000001", "12345678", "99999999", "123456789", "4294967297", "99999999999999999999",
        "-5", "+5", " 8", "12a", "a12", "1 2", "3.5", "0x10", "\xEF\xBB\xBF" "1", "1234567/", "1234567:", "/", ":",
    };
    CutRow row(texts);
    ASSERT_EQ(row.pieces.size(), texts.size());
    const TableCells cells(row.pieces, TableArena::forTheProcess(0));
    for (unsigned int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(cells.integer(i), TableCell::toInt(texts[i].c_str())) << "\"" << texts[i] << "\"";
    EXPECT_EQ(cells.integer(static_cast<unsigned int>(texts.size())), 0) << "a cell the row lacks";
}

TEST(TableCellsTest, KeptTextsAreTheirOwnAndStayAfterTheLineIsGone)
{
    TQString* kept = nullptr;
    TQString* missing = nullptr;
    {
        CutRow row({"1", "some text", "x"});
        const TableCells cells(row.pieces, TableArena::forTheProcess(0));
        kept = cells.keep(1);
        missing = cells.keep(7);
        row.buffer.assign(row.buffer.size(), 'z');
    }
    EXPECT_STREQ(kept->getData(), "some text");
    EXPECT_STREQ(missing->getData(), "");
    // The keeper's reference goes; the arena's holds it for the process.
    kept->release();
    EXPECT_EQ(kept->retainCount(), 1u);
    EXPECT_STREQ(kept->getData(), "some text");
    missing->release();
}
