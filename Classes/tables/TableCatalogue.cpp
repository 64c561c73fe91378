// The catalogue of the 91 design tables: file names, record classes, keys and columns, and the record factory.
#include "TableCatalogue.h"

const TableCatalogue::Table* TableCatalogue::table(unsigned int index)
{
    return index >= 1 && index <= kTableCount ? &s_tables[index - 1] : nullptr;
}

const TableCatalogue::Table* TableCatalogue::tables()
{
    return s_tables;
}

TableBasic* getTableRecord(unsigned int table)
{
    const TableCatalogue::Table* entry = TableCatalogue::table(table);
    return entry ? entry->create() : nullptr;
}
