// One line of a design table as the store hands it to a record: an array of cell strings.
#pragma once

#include "ObjectArray.h"
#include "TQString.h"

#include <string>
#include <vector>

class TableRow {
public:
    explicit TableRow(const std::vector<std::string>& texts) : m_cells(new ObjectArray<TQString>())
    {
        for (const std::string& text : texts) {
            auto* cell = new TQString(text.c_str());
            m_cells->addObject(cell);
            cell->release();
        }
    }
    ~TableRow() { m_cells->release(); }
    TableRow(const TableRow&) = delete;
    TableRow& operator=(const TableRow&) = delete;

    ObjectArray<TQString>* cells() const { return m_cells; }
    TQString* cell(unsigned int index) const { return m_cells->objectAtIndex(index); }

private:
    ObjectArray<TQString>* m_cells;
};
