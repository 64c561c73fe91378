// Design-table data files for the store's tests: every table of the catalogue, enciphered with the build's key.
#include "TableSetFixture.h"

#include "DataFileFixture.h"
#include "EnumStaticTable.h"
#include "ObjectArray.h"
#include "StaticTable.h"
#include "TQString.h"
#include "TableBasic.h"
#include "TableCatalogue.h"

// Makes table test data in two ways, both steered by the column description that TableCatalogue
// holds for a table number. The file way builds rows as text in tableRow and passes them through
// writeTableFile to the data-file fixture, with writeTableSet repeating this for the whole
// catalogue. The record way skips files: storeRecord fills a fresh record from cells and puts it
// into the shared StaticTable singleton, so tests that use it change state other code reads too.
std::string tableRow(unsigned int table, int key)
{
    const TableCatalogue::Table* entry = TableCatalogue::table(table);
    // The last column's cell index sets the row's width: a last cell of 5 gives 6 cells. Cells
    // that no key overwrites keep "1".
    std::vector<std::string> cells(entry->columns[entry->columnCount - 1].cell + 1, "1");
    if (entry->keySecondColumn < 0) {
        cells[entry->keyColumn] = std::to_string(key);
    } else {
        // A two-column key is split by thousands: 1002 gives "1" and "2", and key 2 gives "0" and
        // "2".
        cells[entry->keyColumn] = std::to_string(key / 1000);
        cells[unsigned(entry->keySecondColumn)] = std::to_string(key % 1000);
    }
    std::string line;
    for (const std::string& cell : cells)
        line += cell + "|";
    return line + "\n";
}

void writeTableFile(const TempResourceRoots& roots, unsigned int table, const std::string& plaintext)
{
    writeInstalledDataFile(roots, TableCatalogue::table(table)->fileName, plaintext);
}

void writeTableSet(const TempResourceRoots& roots, const std::map<unsigned int, std::string>& plaintexts)
{
    for (unsigned int table = 1; table <= TableCatalogue::kTableCount; ++table) {
        auto given = plaintexts.find(table);
        // An empty string in the map still counts as given and replaces the two default rows.
        writeTableFile(roots, table, given != plaintexts.end() ? given->second : tableRow(table, 1) + tableRow(table, 2));
    }
}

namespace {
void storeRecord(unsigned int table, const std::vector<std::string>& cells, bool listed)
{
    ObjectArray<TQString>* strings = ObjectArray<TQString>::create();
    for (const std::string& cell : cells)
        strings->addObject(TQString::stringWithTQString(TQString(cell)));
    TableBasic* record = TableCatalogue::table(table)->create();
    record->serialFromArray(strings);
    // The key is asked of the record itself, so this must follow serialFromArray, and the caller's
    // cells must hold the key.
    int key = 0;
    record->keyOfDictionary(key);
    StaticTable::getSingleton()->setDictTable(table)->setObject(record, key);
    if (listed)
        StaticTable::getSingleton()->setArrTable(table)->addObject(record);
    record->release();
}
} // namespace

void putTableRecord(unsigned int table, const std::vector<std::string>& cells) { storeRecord(table, cells, false); }

void appendTableRecord(unsigned int table, const std::vector<std::string>& cells) { storeRecord(table, cells, true); }

void putPetRecord(int id, const std::string& group, int star, int icon)
{
    // Forty cells allow indexes 0 to 39, so the highest one set below, 23, is in range.
    std::vector<std::string> cells(40, "0");
    cells[1] = std::to_string(id);
    cells[4] = std::to_string(star);
    cells[22] = group;
    cells[23] = std::to_string(icon);
    putTableRecord(EnumStaticTable_PetsTemplate, cells);
}
