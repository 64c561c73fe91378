// Every record class against its catalogue entry: cells read, defaults of missing cells, keys and types.
#include "TableCatalogue.h"
#include "TableBasic.h"
#include "TableRecordProbe.h"
#include "TableRow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Kind = TableCatalogue::Kind;

// Every cell holds a number of its own, so a getter that reads the wrong cell shows.
int cellNumber(unsigned int cell) { return 100 + static_cast<int>(cell); }

// Cell 0 holds "100", cell 1 "101" and so on. No cell holds zero, so a number that was read cannot
// be confused with the integer default of 0.
std::vector<std::string> numberedCells(unsigned int count)
{
    std::vector<std::string> texts;
    for (unsigned int cell = 0; cell < count; ++cell)
        texts.push_back(std::to_string(cellNumber(cell)));
    return texts;
}

// Relies on the last column having the highest cell index. If that index is 4, five cells would be
// enough and the result is 7.
unsigned int cellsOfFullRow(const TableCatalogue::Table& table)
{
    // Two cells more than the class reads: extra cells are ignored.
    return table.columns[table.columnCount - 1].cell + 3;
}

// The key columns are cell indexes, not positions in the column list, which differ in tables that
// skip cells; that is why cellNumber can be passed in directly. A negative second column means a
// single-column key. With key cells 1 and 2 the result is 101 * 1000 + 102 = 101102.
int expectedKey(const TableCatalogue::Table& table, int (*columnValue)(unsigned int))
{
    const int first = columnValue(table.keyColumn);
    return table.keySecondColumn < 0 ? first : first * 1000 + columnValue(unsigned(table.keySecondColumn));
}

// The caller owns the record and must release it. The text pointers in values come from the
// record's getters and are not retained here, so they are to be used before that release.
struct Filled {
    TableBasic* record;
    std::vector<ProbeValue> values;
};

Filled fill(const TableCatalogue::Table& table, ObjectArray<TQString>* cells)
{
    TableBasic* record = getTableRecord(table.index);
    record->serialFromArray(cells);
    return {record, probeColumns(table.index, record)};
}

void expectDefault(const TableCatalogue::Column& column, const ProbeValue& value)
{
    switch (column.kind) {
    case Kind::Int:
    case Kind::Pay:
        EXPECT_EQ(value.integerValue, 0);
        break;
    case Kind::GuardedScale:
        EXPECT_EQ(value.integerValue, 100);
        break;
    case Kind::Scale:
        EXPECT_EQ(value.realValue, 1.0f);
        break;
    case Kind::Sound:
        EXPECT_EQ(value.realValue, 0.0f);
        break;
    case Kind::Text:
        // A missing text must read as an empty string object, not as null. The assertion leaves
        // this helper at once, so a null pointer is reported and not followed.
        ASSERT_NE(value.textValue, nullptr);
        EXPECT_STREQ(value.textValue->getData(), "");
        EXPECT_EQ(value.textValue->length(), 0u);
        break;
    }
}

TEST(TableRecordTest, EveryGetterReadsItsOwnCell)
{
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i) {
        const TableCatalogue::Table& table = TableCatalogue::tables()[i];
        SCOPED_TRACE(table.className);
        TableRow row(numberedCells(cellsOfFullRow(table)));
        Filled filled = fill(table, row.cells());
        ASSERT_EQ(filled.values.size(), table.columnCount);
        for (unsigned int c = 0; c < table.columnCount; ++c) {
            const TableCatalogue::Column& column = table.columns[c];
            const ProbeValue& value = filled.values[c];
            SCOPED_TRACE(column.getter);
            switch (column.kind) {
            case Kind::Int:
            case Kind::GuardedScale:
            case Kind::Pay:
                // The numbers start at 100, so a guarded scale is above its lower limit and comes
                // back unchanged.
                EXPECT_EQ(value.integerValue, cellNumber(column.cell));
                break;
            case Kind::Scale:
            case Kind::Sound:
                // Exact comparison works because whole numbers this small have an exact float
                // representation.
                EXPECT_EQ(value.realValue, float(cellNumber(column.cell)));
                break;
            case Kind::Text:
                // The record keeps the cell's own string, with a reference of its own.
                EXPECT_EQ(value.textValue, row.cell(column.cell));
                // One reference belongs to the row's array and one to the record, so this also
                // fails if a second column keeps the same cell.
                EXPECT_EQ(row.cell(column.cell)->retainCount(), 2u);
                break;
            }
        }
        int key = -1;
        EXPECT_TRUE(filled.record->keyOfDictionary(key));
        EXPECT_EQ(key, expectedKey(table, cellNumber));
        filled.record->release();
        // With the record gone, only the row's array may still hold the strings. The loop covers
        // the numeric and the extra cells too, which the record must not have kept.
        for (unsigned int cell = 0; cell < cellsOfFullRow(table); ++cell)
            EXPECT_EQ(row.cell(cell)->retainCount(), 1u) << "cell " << cell;
    }
}

TEST(TableRecordTest, MissingCellsReadAsDefaults)
{
    TableRow empty({});
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i) {
        const TableCatalogue::Table& table = TableCatalogue::tables()[i];
        SCOPED_TRACE(table.className);
        // An array without cells and a null array must give the same result, so each record class
        // is filled from both.
        for (ObjectArray<TQString>* cells : {empty.cells(), static_cast<ObjectArray<TQString>*>(nullptr)}) {
            Filled filled = fill(table, cells);
            ASSERT_EQ(filled.values.size(), table.columnCount);
            for (unsigned int c = 0; c < table.columnCount; ++c) {
                SCOPED_TRACE(table.columns[c].getter);
                expectDefault(table.columns[c], filled.values[c]);
            }
            int key = -1;
            EXPECT_TRUE(filled.record->keyOfDictionary(key));
            // A row without cells still yields a key and returns true: 0 for a single column, and
            // 0 * 1000 + 0 for two. The return value alone does not tell a caller that the row was
            // empty.
            EXPECT_EQ(key, 0);
            filled.record->release();
        }
    }
}

TEST(TableRecordTest, ShortRowsReadWhatTheyHave)
{
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i) {
        const TableCatalogue::Table& table = TableCatalogue::tables()[i];
        SCOPED_TRACE(table.className);
        // Ends the row just before the cell of the middle column. With five columns in cells 0 to
        // 4, the middle is column 2, so two cells are present and columns 2 to 4 must read as
        // defaults.
        const unsigned int present = table.columns[table.columnCount / 2].cell;
        TableRow row(numberedCells(present));
        Filled filled = fill(table, row.cells());
        ASSERT_EQ(filled.values.size(), table.columnCount);
        for (unsigned int c = 0; c < table.columnCount; ++c) {
            const TableCatalogue::Column& column = table.columns[c];
            SCOPED_TRACE(column.getter);
            if (column.cell >= present) {
                expectDefault(column, filled.values[c]);
            } else if (column.kind == Kind::Text) {
                EXPECT_EQ(filled.values[c].textValue, row.cell(column.cell));
            }
        }
        filled.record->release();
    }
}

TEST(TableRecordTest, RefillingReleasesTheTextsHeldBefore)
{
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i) {
        const TableCatalogue::Table& table = TableCatalogue::tables()[i];
        SCOPED_TRACE(table.className);
        TableRow first(numberedCells(cellsOfFullRow(table)));
        // Same texts as the first row but different string objects, so only a comparison by
        // address can tell which row the record holds.
        TableRow second(numberedCells(cellsOfFullRow(table)));
        TableBasic* record = getTableRecord(table.index);
        record->serialFromArray(first.cells());
        record->serialFromArray(second.cells());
        // Checked while the record is still alive: the references to the first row must be dropped
        // by the second fill, not just when the record is destroyed.
        for (unsigned int cell = 0; cell < cellsOfFullRow(table); ++cell)
            EXPECT_EQ(first.cell(cell)->retainCount(), 1u) << "cell " << cell;
        const std::vector<ProbeValue> values = probeColumns(table.index, record);
        for (unsigned int c = 0; c < table.columnCount; ++c) {
            if (table.columns[c].kind == Kind::Text) {
                EXPECT_EQ(values[c].textValue, second.cell(table.columns[c].cell));
            }
        }
        record->release();
    }
}

TEST(TableRecordTest, EachRecordIsOfItsOwnClassOnly)
{
    std::vector<TableBasic*> records;
    // Table numbers start at 1 and the vector at 0, so the record of a table sits at its number
    // minus one.
    for (unsigned int index = 1; index <= TableCatalogue::kTableCount; ++index)
        records.push_back(getTableRecord(index));
    for (unsigned int table = 1; table <= TableCatalogue::kTableCount; ++table)
        for (unsigned int owner = 1; owner <= TableCatalogue::kTableCount; ++owner)
            EXPECT_EQ(probeColumns(table, records[owner - 1]).empty(), table != owner)
                << "table " << table << ", record of table " << owner;
    for (TableBasic* record : records) {
        // A count of 1 shows that probing left no reference behind, so the release that follows is
        // the last one.
        EXPECT_EQ(record->retainCount(), 1u);
        record->release();
    }
}

} // namespace
