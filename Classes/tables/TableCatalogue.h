// The catalogue of the 91 design tables: file names, record classes, keys and columns, and the record factory.
#pragma once

#include <cstddef>

class TableBasic;

class TableCatalogue {
public:
    enum class Kind { Int, Text, Scale, Sound, Pay, GuardedScale };

    struct Column {
        unsigned int cell;
        const char* getter;
        // Null for a column without a setter.
        const char* setter;
        Kind kind;
        // The separator on which the text is also split into a list of ints, or '\0'.
        char listSeparator;
    };

    struct Table {
        unsigned int index;
        const char* constant;
        const char* className;
        // The logical name; the data file is named after its digest.
        const char* fileName;
        unsigned int keyColumn;
        // The second column of a key column × 1000 + second column, or -1 for a one-column key.
        int keySecondColumn;
        bool scriptVisible;
        bool scriptConstant;
        const Column* columns;
        unsigned int columnCount;
        TableBasic* (*create)();
        // The record's size, and a new record made in memory of that size (aligned for any object).
        size_t recordSize;
        TableBasic* (*createAt)(void* memory);
    };

    static constexpr unsigned int kTableCount = 91;

    // The entry of a table index from 1 to 91, else null.
    static const Table* table(unsigned int index);
    // All entries, in table-index order (table(i) is tables()[i - 1]).
    static const Table* tables();

private:
    static const Table s_tables[kTableCount];
};

// A new record of the class of a table index from 1 to 91 (one reference for the caller), else null.
TableBasic* getTableRecord(unsigned int table);
