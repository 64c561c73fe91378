// Fuzz target: the plaintext of a design-table file, cut into lines and cells and filled into the records of
// one table, as the store loads it.
//
// The first byte chooses the table (1 to 91); the rest is the file's plaintext.
#include "FuzzQuietLog.h"
#include "ObjectArray.h"
#include "TQInputStream.h"
#include "TableBasic.h"
#include "TableCatalogue.h"
#include "TableLine.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
constexpr std::size_t kMaxInput = 64 * 1024;
// The store's longest line.
constexpr unsigned int kLineLimit = 4096;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size == 0 || size > kMaxInput)
        return 0;
    const unsigned int table = 1 + data[0] % TableCatalogue::kTableCount;
    auto* stream = new TQInputStream(data + 1, static_cast<unsigned int>(size - 1));
    auto* cells = new ObjectArray<TQString>();
    std::vector<TableBasic*> records;
    char line[kLineLimit + 1];
    while (stream->readLine(line, kLineLimit)) {
        TableLine::cutCells(line, cells);
        // The store ends a table at a line without cells.
        if (cells->empty())
            break;
        TableBasic* record = getTableRecord(table);
        if (!record)
            std::abort();
        record->serialFromArray(cells);
        int key = 0;
        if (!record->keyOfDictionary(key))
            std::abort();
        records.push_back(record);
    }
    for (TableBasic* record : records)
        record->release();
    cells->release();
    stream->release();
    return 0;
}
