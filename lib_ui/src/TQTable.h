// The grid of cells: row and column counts, a height per row and a width per column, and a refresh that lays the
// cells out with row 0 at the top, reusing the cells (and their contents) that are already there.
#pragma once

#include "ObjectArray.h"
#include "TQDragNode.h"
#include "TQNumber.h"

namespace TQEngine {

class TQTableCell;

// Three states follow each other only when asked: the counts are set directly, the height and width lists are
// brought to the counts by their setters, and the cells follow both at reflashData. Its record names TQNode as
// base, so the kind test does not count a table as a drag node.
class TQTable : public TQDragNode {
public:
    static TQRuntimeClass classTQTable;

    // A new window-sized table of 0 rows and 0 columns, autoreleased; null when init fails.
    static TQTable* table();
    TQTable();
    ~TQTable() override;
    TQTable(const TQTable&) = delete;
    TQTable& operator=(const TQTable&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQTable; }
    virtual unsigned int getNumberOfRows() const { return m_rows; }
    virtual void setNumberOfRows(unsigned int rows) { m_rows = rows; }
    virtual unsigned int getNumberOfColumns() const { return m_columns; }
    virtual void setNumberOfColumns(unsigned int columns) { m_columns = columns; }

    // Ignored for a row (column) not below the count; otherwise the list is first brought to the count.
    void setHeightForRow(unsigned int height, unsigned int row);
    void setWidthForColumn(unsigned int width, unsigned int column);
    // 0 for a row (column) out of range or not in the list.
    unsigned int getHeightForRow(unsigned int row) const;
    unsigned int getWidthForColumn(unsigned int column) const;
    // The sums of the whole lists.
    unsigned int getRowsHeight() const;
    unsigned int getColumnsWidth() const;
    // Where reflashData puts the cell's bottom-left corner: (0, 0) out of range.
    Point getPositionForCell(unsigned int row, unsigned int column) const;
    // The cell of the last refresh, or null.
    TQTableCell* cellForRowAndColumn(unsigned int row, unsigned int column) const;
    // Removes the cells outside the grid, sizes the table to the lists and lays every cell out, making the
    // missing ones (tag column + row × columns).
    void reflashData();

private:
    ObjectArray<TQNumber<unsigned int>>* m_rowHeights;
    ObjectArray<TQNumber<unsigned int>>* m_columnWidths;
    ObjectArray<TQTableCell>* m_cells;
    unsigned int m_rows = 0;
    unsigned int m_columns = 0;
};

} // namespace TQEngine
