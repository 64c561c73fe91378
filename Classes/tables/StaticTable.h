// The read-only store of the 91 design tables: loaded once from their data files, read by index and key.
#pragma once

#include "EngineObject.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "SharedInstance.h"
#include "TableBasic.h"

#include <vector>

class TableFateTemplate;
class TablePayMoney;
class TableRobGoods;

// Table arguments are EnumStaticTable indices; an index that was never loaded (0, 92, anything outside
// 1 to 91, or a table after a missing file) is an absent table, for which every lookup gives null or 0.
// Records and the texts they hold live for the process, also after the store is deleted. Main thread only.
class StaticTable : public EngineObject {
public:
    using RecordArray = ObjectArray<TableBasic>;
    using RecordDictionary = ObjectDictionary<int, TableBasic>;

    static StaticTable* _singleton;
    // The store, created empty on first use.
    static StaticTable* getSingleton() { return Singleton::get(); }
    // Deletes the store; the next getSingleton makes a new, empty one.
    static void purgeSingleton();

    StaticTable();
    ~StaticTable() override;
    StaticTable(const StaticTable&) = delete;
    StaticTable& operator=(const StaticTable&) = delete;

    // Reads tables 1 to 91 in order, each from "common/config/" + the digest of its logical name. True
    // when all are loaded; false at the first missing file, which leaves it and the later tables absent.
    // A table already loaded is not read again. The argument is not used.
    bool init(int unused);

    // Every record of the table in file order, repeated keys included; null when absent.
    RecordArray* getArrTable(unsigned int table) const;
    // Key to the first record in file order with that key; null when absent.
    RecordDictionary* getDictTable(unsigned int table) const;

    TableBasic* getTableBasic(int key, unsigned int table) const;
    // The record of the next larger key; null when this key is absent (even if larger ones exist) or last.
    TableBasic* getNextTableBasic(int key, unsigned int table) const;
    // The record of the smallest key not below this one, else of the largest key; null for an empty table.
    TableBasic* getRecordLowerBound(int key, unsigned int table) const;
    // The number of distinct keys.
    int getTableKeyCount(unsigned int table) const;
    // The n-th smallest key, counted from 1 (0 also gives the smallest); 0 for a negative n, an n past
    // the key count or an absent table. Steps through the keys.
    int getTabelKey(int n, unsigned int table) const;
    // Writes the table's keys in increasing order as elements 1 to n of the existing Lua global table of
    // that name (through Global) and answers 1; 0 when the table is absent or the global is no table.
    int getTabelKeyS(unsigned int table, const char* name) const;

    // The table's containers, made empty and registered when absent (autoreleased; the store keeps them).
    RecordArray* setArrTable(unsigned int table);
    RecordDictionary* setDictTable(unsigned int table);

    // The object as a record of that class by its run-time type, else null.
    TablePayMoney* castTableToPayMoney(EngineObject* object) const;
    TableRobGoods* castTableToRobGoods(EngineObject* object) const;
    TableFateTemplate* castTableToFate(EngineObject* object) const;

private:
    using Singleton = SharedInstance<StaticTable, SharedObjectPolicy<StaticTable>, &_singleton>;

    // A loaded table's keys in increasing order, each with the first record of that key in file order:
    // what its dictionary would hold, searched in place of it until the dictionary is asked for.
    struct KeyIndex {
        bool built = false;
        std::vector<int> keys;
        std::vector<TableBasic*> records;
        // The position of the first key not below this one (keys.size() when none).
        size_t lowerBound(int key) const;
    };

    // Reads one table file into new containers and registers them under the index; the file is read and
    // cut in the given buffer.
    void loadTable(unsigned int table, const char* logicalName, const char* fullPath, std::vector<unsigned char>& plain);
    // The key index that answers for the table, or null when a dictionary does (or nothing is loaded).
    const KeyIndex* keyIndex(unsigned int table) const;
    RecordDictionary* registeredDictionary(unsigned int table) const;
    // The registered dictionary, first made from the key index when the table has one.
    RecordDictionary* dictionaryFromIndex(unsigned int table) const;

    ObjectDictionary<int, RecordArray>* m_arrays;
    ObjectDictionary<int, RecordDictionary>* m_dictionaries;
    mutable std::vector<KeyIndex> m_keyIndexes;
};
