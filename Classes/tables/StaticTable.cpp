// The read-only store of the 91 design tables: loaded once from their data files, read by index and key.
#include "StaticTable.h"

#include "DataFile.h"
#include "EngineLog.h"
#include "Global.h"
#include "TQInputStream.h"
#include "TableCatalogue.h"
#include "TableFateTemplate.h"
#include "TableLine.h"
#include "TablePayMoney.h"
#include "TableRobGoods.h"
#include "TableArena.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

StaticTable* StaticTable::_singleton = nullptr;

namespace {
// The longest line the store reads; the rest of a longer line is dropped by the stream.
const unsigned int kLineLimit = 4096;

// Holds the reference each record is created with, for the life of the process: callers keep record
// and text pointers across a purge of the store, so no record may ever die. Never destroyed.
std::vector<TableBasic*>& recordsForTheProcess()
{
    static auto* records = new std::vector<TableBasic*>();
    return *records;
}

// The table's container, made empty (autoreleased) and registered when it is not there yet.
template <class Container>
Container* registeredOrNew(ObjectDictionary<int, Container>* tables, unsigned int table)
{
    const int index = static_cast<int>(table);
    Container* container = tables->objectForKey(index);
    if (!container) {
        container = Container::create();
        tables->setObject(container, index);
    }
    return container;
}

// The lines of a plaintext, cut in place: each line's feed becomes its NUL, and a line past the limit is cut
// at it (the rest of that line is dropped). The plaintext ends with eight NULs past its bytes.
struct Lines {
    char* at;
    char* end;

    explicit Lines(std::vector<unsigned char>& plain)
        : at(reinterpret_cast<char*>(plain.data())), end(reinterpret_cast<char*>(plain.data()) + plain.size() - 8)
    {
    }

    // The number of lines left.
    unsigned int count() const
    {
        unsigned int lines = 0;
        for (const char* p = at; p < end; ++lines) {
            const void* feed = std::memchr(p, '\n', static_cast<size_t>(end - p));
            p = feed ? static_cast<const char*>(feed) + 1 : end;
        }
        return lines;
    }

    // The next line and its length, or null at the end.
    char* next(size_t* length)
    {
        if (at >= end)
            return nullptr;
        char* line = at;
        char* feed = static_cast<char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        char* stop = feed ? feed : end;
        at = feed ? feed + 1 : end;
        if (stop - line > static_cast<long>(kLineLimit))
            stop = line + kLineLimit;
        *stop = '\0';
        *length = static_cast<size_t>(stop - line);
        return line;
    }
};

// The rows a table loses after the line that ended it, for the report.
unsigned int countRowsLeft(Lines& lines, std::vector<TableLine::Piece>& pieces)
{
    unsigned int rows = 0;
    size_t length = 0;
    while (char* line = lines.next(&length)) {
        TableLine::cutPieces(line, length, &pieces);
        if (!pieces.empty())
            ++rows;
    }
    return rows;
}

unsigned int textColumns(unsigned int table)
{
    const TableCatalogue::Table* entry = TableCatalogue::table(table);
    unsigned int texts = 0;
    for (unsigned int c = 0; entry && c < entry->columnCount; ++c)
        texts += entry->columns[c].kind == TableCatalogue::Kind::Text ? 1 : 0;
    return texts;
}
} // namespace

void StaticTable::purgeSingleton() { Singleton::purge(); }

StaticTable::StaticTable()
    : m_arrays(new ObjectDictionary<int, RecordArray>()), m_dictionaries(new ObjectDictionary<int, RecordDictionary>()),
      m_keyIndexes(TableCatalogue::kTableCount + 1)
{
}

StaticTable::~StaticTable()
{
    m_arrays->release();
    m_dictionaries->release();
}

bool StaticTable::init(int)
{
    // One buffer for every file: it keeps the room of the largest.
    std::vector<unsigned char> plain;
    for (unsigned int table = 1; table <= TableCatalogue::kTableCount; ++table) {
        // A second load would only build copies of records that callers may already hold.
        if (getArrTable(table) && (registeredDictionary(table) || keyIndex(table)))
            continue;
        const char* logicalName = TableCatalogue::table(table)->fileName;
        TQString* fullPath = DataFile::resolve(logicalName);
        if (!fullPath) {
            EngineLog::log("StaticTable: the file of table %u \"%s\" is missing; tables %u to %u are not loaded", table,
                           logicalName, table, TableCatalogue::kTableCount);
            return false;
        }
        loadTable(table, logicalName, fullPath->getData(), plain);
    }
    return true;
}

void StaticTable::loadTable(unsigned int table, const char* logicalName, const char* fullPath,
                            std::vector<unsigned char>& plain)
{
    RecordArray* records = new RecordArray();
    std::vector<std::pair<int, TableBasic*>> keyed;
    if (!DataFile::plaintextOfFile(fullPath, &plain)) {
        EngineLog::log("StaticTable: the file of table %u \"%s\" does not decipher; the table is empty", table, logicalName);
    } else {
        // A NUL ends the last line, and seven more let cells be read eight bytes at a time.
        plain.resize(plain.size() + 8, '\0');
        Lines lines(plain);
        const unsigned int lineCount = lines.count();
        records->reserve(lineCount);
        keyed.reserve(lineCount);
        std::vector<TableBasic*>& kept = recordsForTheProcess();
        if (kept.capacity() - kept.size() < lineCount)
            kept.reserve(std::max(2 * kept.capacity(), kept.size() + lineCount));
        // Cells are read where the line was cut; the records and the strings of the texts they keep come
        // from the table's arena.
        const TableCatalogue::Table* entry = TableCatalogue::table(table);
        const size_t unit = sizeof(std::max_align_t);
        auto rounded = [unit](size_t bytes) { return (bytes + unit - 1) / unit * unit; };
        TableArena* arena = TableArena::forTheProcess(
            lineCount * (rounded(entry->recordSize) + textColumns(table) * rounded(sizeof(TQString))));
        std::vector<TableLine::Piece> pieces;
        unsigned int lineNumber = 0;
        unsigned int emptyCells = 0;
        size_t length = 0;
        while (char* line = lines.next(&length)) {
            ++lineNumber;
            const unsigned int skipped = TableLine::cutPieces(line, length, &pieces);
            TableBasic* record = pieces.empty() ? nullptr : entry->createAt(arena->allocate(entry->recordSize));
            if (!record) {
                const unsigned int rowsLeft = countRowsLeft(lines, pieces);
                if (rowsLeft > 0)
                    EngineLog::log("StaticTable: \"%s\" ends at line %u, which has no cells; the %u rows after it are not read",
                                   logicalName, lineNumber, rowsLeft);
                break;
            }
            emptyCells += skipped;
            record->serialFromCells(TableCells(pieces, arena));
            kept.push_back(record);
            records->addObject(record);
            int key = 0;
            if (record->keyOfDictionary(key))
                keyed.emplace_back(key, record);
        }
        if (emptyCells > 0)
            EngineLog::log("StaticTable: \"%s\": %u empty cells skipped, each moving the cells after it one place left",
                           logicalName, emptyCells);
    }
    const int index = static_cast<int>(table);
    m_arrays->setObject(records, index);
    records->release();
    // A dictionary registered before the load stays the table's, as a registered array does.
    if (registeredDictionary(table))
        return;
    // Sorted by key, the first record of each key in file order kept.
    if (!std::is_sorted(keyed.begin(), keyed.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; }))
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    KeyIndex& keys = m_keyIndexes[table];
    keys.built = true;
    keys.keys.reserve(keyed.size());
    keys.records.reserve(keyed.size());
    for (const auto& [key, record] : keyed) {
        if (!keys.keys.empty() && keys.keys.back() == key)
            continue;
        keys.keys.push_back(key);
        keys.records.push_back(record);
    }
}

size_t StaticTable::KeyIndex::lowerBound(int key) const
{
    const size_t count = keys.size();
    if (count == 0 || key <= keys.front())
        return 0;
    if (key > keys.back())
        return count;
    // Keys of design tables mostly count up with few gaps: a guess by interpolation usually lands on the key,
    // and otherwise narrows the binary search to one side of it.
    const double span = static_cast<double>(keys.back()) - static_cast<double>(keys.front());
    const size_t guess = static_cast<size_t>((static_cast<double>(key) - keys.front()) / span * static_cast<double>(count - 1));
    if (keys[guess] == key && (guess == 0 || keys[guess - 1] < key))
        return guess;
    auto begin = keys.begin(), end = keys.end();
    if (keys[guess] < key)
        begin += static_cast<std::ptrdiff_t>(guess) + 1;
    else
        end = begin + static_cast<std::ptrdiff_t>(guess) + 1;
    return static_cast<size_t>(std::lower_bound(begin, end, key) - keys.begin());
}

const StaticTable::KeyIndex* StaticTable::keyIndex(unsigned int table) const
{
    if (table >= m_keyIndexes.size() || !m_keyIndexes[table].built)
        return nullptr;
    return &m_keyIndexes[table];
}

StaticTable::RecordDictionary* StaticTable::registeredDictionary(unsigned int table) const
{
    return m_dictionaries->objectForKey(static_cast<int>(table));
}

StaticTable::RecordDictionary* StaticTable::dictionaryFromIndex(unsigned int table) const
{
    if (RecordDictionary* byKey = registeredDictionary(table))
        return byKey;
    const KeyIndex* keys = keyIndex(table);
    if (!keys)
        return nullptr;
    // From now on the dictionary answers for the table: its holders may change it.
    RecordDictionary* byKey = new RecordDictionary();
    for (size_t i = 0; i < keys->keys.size(); ++i)
        byKey->setObject(keys->records[i], keys->keys[i]);
    m_dictionaries->setObject(byKey, static_cast<int>(table));
    byKey->release();
    m_keyIndexes[table] = KeyIndex();
    return byKey;
}

StaticTable::RecordArray* StaticTable::getArrTable(unsigned int table) const
{
    return m_arrays->objectForKey(static_cast<int>(table));
}

StaticTable::RecordDictionary* StaticTable::getDictTable(unsigned int table) const { return dictionaryFromIndex(table); }

TableBasic* StaticTable::getTableBasic(int key, unsigned int table) const
{
    if (const KeyIndex* index = keyIndex(table)) {
        const size_t at = index->lowerBound(key);
        return at < index->keys.size() && index->keys[at] == key ? index->records[at] : nullptr;
    }
    const RecordDictionary* byKey = registeredDictionary(table);
    return byKey ? byKey->objectForKey(key) : nullptr;
}

TableBasic* StaticTable::getNextTableBasic(int key, unsigned int table) const
{
    if (const KeyIndex* index = keyIndex(table)) {
        const size_t at = index->lowerBound(key);
        if (at >= index->keys.size() || index->keys[at] != key || at + 1 == index->keys.size())
            return nullptr;
        return index->records[at + 1];
    }
    const RecordDictionary* byKey = registeredDictionary(table);
    if (!byKey)
        return nullptr;
    const RecordDictionary::Map& keys = byKey->data();
    auto at = keys.find(key);
    if (at == keys.end() || ++at == keys.end())
        return nullptr;
    return static_cast<TableBasic*>(at->second);
}

TableBasic* StaticTable::getRecordLowerBound(int key, unsigned int table) const
{
    if (const KeyIndex* index = keyIndex(table)) {
        if (index->keys.empty())
            return nullptr;
        const size_t at = index->lowerBound(key);
        return index->records[at == index->keys.size() ? at - 1 : at];
    }
    const RecordDictionary* byKey = registeredDictionary(table);
    if (!byKey || byKey->count() == 0)
        return nullptr;
    const RecordDictionary::Map& keys = byKey->data();
    auto at = keys.lower_bound(key);
    if (at == keys.end())
        at = std::prev(keys.end());
    return static_cast<TableBasic*>(at->second);
}

int StaticTable::getTableKeyCount(unsigned int table) const
{
    if (const KeyIndex* index = keyIndex(table))
        return static_cast<int>(index->keys.size());
    const RecordDictionary* byKey = registeredDictionary(table);
    return byKey ? static_cast<int>(byKey->count()) : 0;
}

int StaticTable::getTabelKey(int n, unsigned int table) const
{
    if (const KeyIndex* index = keyIndex(table)) {
        if (index->keys.empty() || n < 0 || static_cast<size_t>(n) > index->keys.size())
            return 0;
        return index->keys[n > 1 ? size_t(n - 1) : 0];
    }
    const RecordDictionary* byKey = registeredDictionary(table);
    if (!byKey || byKey->count() == 0 || n < 0 || static_cast<unsigned int>(n) > byKey->count())
        return 0;
    return std::next(byKey->data().begin(), n > 1 ? n - 1 : 0)->first;
}

int StaticTable::getTabelKeyS(unsigned int table, const char* name) const
{
    const KeyIndex* index = keyIndex(table);
    const RecordDictionary* byKey = index ? nullptr : registeredDictionary(table);
    if (!index && !byKey)
        return 0;
    Global* global = Global::getSingleton();
    global->setLuaTab(index ? index->keys : byKey->allKeys());
    return global->getLuaTab(name);
}

StaticTable::RecordArray* StaticTable::setArrTable(unsigned int table)
{
    return registeredOrNew(m_arrays, table);
}

StaticTable::RecordDictionary* StaticTable::setDictTable(unsigned int table)
{
    if (RecordDictionary* byKey = dictionaryFromIndex(table))
        return byKey;
    return registeredOrNew(m_dictionaries, table);
}

TablePayMoney* StaticTable::castTableToPayMoney(EngineObject* object) const
{
    return dynamic_cast<TablePayMoney*>(object);
}

TableRobGoods* StaticTable::castTableToRobGoods(EngineObject* object) const
{
    return dynamic_cast<TableRobGoods*>(object);
}

TableFateTemplate* StaticTable::castTableToFate(EngineObject* object) const
{
    return dynamic_cast<TableFateTemplate*>(object);
}
