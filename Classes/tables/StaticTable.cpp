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

#include <iterator>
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

// The rows a table loses after the line that ended it, for the report.
unsigned int countRowsLeft(TQInputStream* stream, char* line)
{
    ObjectArray<TQString>* cells = new ObjectArray<TQString>();
    unsigned int rows = 0;
    while (stream->readLine(line, kLineLimit)) {
        TableLine::cutCells(line, cells);
        if (!cells->empty())
            ++rows;
    }
    cells->release();
    return rows;
}
} // namespace

void StaticTable::purgeSingleton() { Singleton::purge(); }

StaticTable::StaticTable()
    : m_arrays(new ObjectDictionary<int, RecordArray>()), m_dictionaries(new ObjectDictionary<int, RecordDictionary>())
{
}

StaticTable::~StaticTable()
{
    m_arrays->release();
    m_dictionaries->release();
}

bool StaticTable::init(int)
{
    for (unsigned int table = 1; table <= TableCatalogue::kTableCount; ++table) {
        // A second load would only build copies of records that callers may already hold.
        if (getArrTable(table) && getDictTable(table))
            continue;
        const char* logicalName = TableCatalogue::table(table)->fileName;
        TQString* fullPath = DataFile::resolve(logicalName);
        if (!fullPath) {
            EngineLog::log("StaticTable: the file of table %u \"%s\" is missing; tables %u to %u are not loaded", table,
                           logicalName, table, TableCatalogue::kTableCount);
            return false;
        }
        loadTable(table, logicalName, fullPath->getData());
    }
    return true;
}

void StaticTable::loadTable(unsigned int table, const char* logicalName, const char* fullPath)
{
    RecordArray* records = new RecordArray();
    RecordDictionary* byKey = new RecordDictionary();
    TQInputStream* stream = DataFile::streamWithFileR(fullPath);
    if (!stream) {
        EngineLog::log("StaticTable: the file of table %u \"%s\" does not decipher; the table is empty", table, logicalName);
    } else {
        char line[kLineLimit + 1];
        // One cell array serves every row: a record keeps the cells it reads through references of its
        // own, and the cells it did not keep take the next row's texts.
        ObjectArray<TQString>* cells = new ObjectArray<TQString>();
        unsigned int lineNumber = 0;
        unsigned int emptyCells = 0;
        while (stream->readLine(line, kLineLimit)) {
            ++lineNumber;
            const unsigned int skipped = TableLine::cutCells(line, cells);
            TableBasic* record = cells->empty() ? nullptr : getTableRecord(table);
            if (!record) {
                const unsigned int rowsLeft = countRowsLeft(stream, line);
                if (rowsLeft > 0)
                    EngineLog::log("StaticTable: \"%s\" ends at line %u, which has no cells; the %u rows after it are not read",
                                   logicalName, lineNumber, rowsLeft);
                break;
            }
            emptyCells += skipped;
            record->serialFromArray(cells);
            recordsForTheProcess().push_back(record);
            records->addObject(record);
            int key = 0;
            if (record->keyOfDictionary(key))
                byKey->setObject(record, key);
        }
        cells->release();
        stream->release();
        if (emptyCells > 0)
            EngineLog::log("StaticTable: \"%s\": %u empty cells skipped, each moving the cells after it one place left",
                           logicalName, emptyCells);
    }
    const int index = static_cast<int>(table);
    m_arrays->setObject(records, index);
    m_dictionaries->setObject(byKey, index);
    records->release();
    byKey->release();
}

StaticTable::RecordArray* StaticTable::getArrTable(unsigned int table) const
{
    return m_arrays->objectForKey(static_cast<int>(table));
}

StaticTable::RecordDictionary* StaticTable::getDictTable(unsigned int table) const
{
    return m_dictionaries->objectForKey(static_cast<int>(table));
}

TableBasic* StaticTable::getTableBasic(int key, unsigned int table) const
{
    const RecordDictionary* byKey = getDictTable(table);
    return byKey ? byKey->objectForKey(key) : nullptr;
}

TableBasic* StaticTable::getNextTableBasic(int key, unsigned int table) const
{
    const RecordDictionary* byKey = getDictTable(table);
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
    const RecordDictionary* byKey = getDictTable(table);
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
    const RecordDictionary* byKey = getDictTable(table);
    return byKey ? static_cast<int>(byKey->count()) : 0;
}

int StaticTable::getTabelKey(int n, unsigned int table) const
{
    const RecordDictionary* byKey = getDictTable(table);
    if (!byKey || byKey->count() == 0 || n < 0 || static_cast<unsigned int>(n) > byKey->count())
        return 0;
    return std::next(byKey->data().begin(), n > 1 ? n - 1 : 0)->first;
}

int StaticTable::getTabelKeyS(unsigned int table, const char* name) const
{
    const RecordDictionary* byKey = getDictTable(table);
    if (!byKey)
        return 0;
    Global* global = Global::getSingleton();
    global->setLuaTab(byKey->allKeys());
    return global->getLuaTab(name);
}

StaticTable::RecordArray* StaticTable::setArrTable(unsigned int table)
{
    return registeredOrNew(m_arrays, table);
}

StaticTable::RecordDictionary* StaticTable::setDictTable(unsigned int table)
{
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
