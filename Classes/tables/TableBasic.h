// Base of the design-table records: one record holds one line of its table as typed columns.
#pragma once

#include "EngineObject.h"
#include "ObjectArray.h"
#include "TQString.h"

class TableBasic : public EngineObject {
public:
    TableBasic() = default;
    // A record owns references to its texts; a copy would release them twice.
    TableBasic(const TableBasic&) = delete;
    TableBasic& operator=(const TableBasic&) = delete;

    // Fills the columns from the line's cells, cell 0 first; a cell the line lacks reads as an empty text.
    virtual void serialFromArray(ObjectArray<TQString>* cells) = 0;
    // Writes the record's key; every record has one.
    virtual bool keyOfDictionary(int& key) const = 0;

protected:
    // The text of a cell, or an empty text when the line has no such cell.
    static const char* cellText(const ObjectArray<TQString>* cells, unsigned int index);
    // Makes the slot hold the cell itself (one more reference on it), or a new empty string when the line
    // has no such cell, so a text column is never null once filled; the text held before is released.
    static void keepCell(TQString*& slot, const ObjectArray<TQString>* cells, unsigned int index);
};
