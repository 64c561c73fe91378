// The cells of one design-table row as a record reads them: the strings of an array, or the pieces of a
// line cut in place, whose kept texts come out of the table's arena.
#pragma once

#include "ObjectArray.h"
#include "TQString.h"
#include "TableLine.h"

#include <vector>

class TableArena;

class TableCells {
public:
    explicit TableCells(const ObjectArray<TQString>* strings) : m_strings(strings) {}
    // Pieces of a line in a buffer that holds at least 8 bytes from the start of each piece on.
    TableCells(const std::vector<TableLine::Piece>& pieces, TableArena* arena) : m_pieces(&pieces), m_arena(arena) {}

    // The text of a cell, or an empty text when the row has no such cell.
    const char* text(unsigned int index) const
    {
        if (m_pieces)
            return index < m_pieces->size() ? (*m_pieces)[index].text : "";
        const TQString* cell = m_strings ? m_strings->objectAtIndex(index) : nullptr;
        return cell ? cell->getData() : "";
    }
    // The cell as an int column reads it (TableCell::toInt of its text).
    int integer(unsigned int index) const;
    // A string of the cell for a record to keep, with one reference for it: the array's string itself, or a
    // string made for it (empty when the row has no such cell).
    TQString* keep(unsigned int index) const;

private:
    const ObjectArray<TQString>* m_strings = nullptr;
    const std::vector<TableLine::Piece>* m_pieces = nullptr;
    TableArena* m_arena = nullptr;
};
