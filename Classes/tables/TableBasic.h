// Base of the design-table records: one record holds one line of its table as typed columns.
#pragma once

#include "EngineObject.h"
#include "ObjectArray.h"
#include "TQString.h"
#include "TableCells.h"

class TableBasic : public EngineObject {
public:
    TableBasic() = default;
    // A record owns references to its texts; a copy would release them twice.
    TableBasic(const TableBasic&) = delete;
    TableBasic& operator=(const TableBasic&) = delete;

    // Fills the columns from the line's cells, cell 0 first; a cell the line lacks reads as an empty text.
    void serialFromArray(ObjectArray<TQString>* cells) { serialFromCells(TableCells(cells)); }
    virtual void serialFromCells(const TableCells& cells) = 0;
    // Writes the record's key; every record has one.
    virtual bool keyOfDictionary(int& key) const = 0;

protected:
    static const char* cellText(const TableCells& cells, unsigned int index) { return cells.text(index); }
    static int cellInt(const TableCells& cells, unsigned int index) { return cells.integer(index); }
    // Makes the slot hold the cell's string (one more reference on it, or a string of its own), so a text
    // column is never null once filled; the text held before is released.
    static void keepCell(TQString*& slot, const TableCells& cells, unsigned int index);
};
