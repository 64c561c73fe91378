// One cell of a TQTable's grid: a node that knows its row and column and that scripts fill with their own nodes.
#pragma once

#include "TQDragNode.h"

namespace TQEngine {

class TQTable;

class TQTableCell : public TQDragNode {
public:
    static TQRuntimeClass classTQTableCell;

    // A new cell at row 0, column 0, autoreleased; null when init fails.
    static TQTableCell* cell();
    TQTableCell() = default;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQTableCell; }
    virtual unsigned int getRowIndex() const { return m_rowIndex; }
    virtual void setRowIndex(unsigned int row) { m_rowIndex = row; }
    virtual unsigned int getColumnIndex() const { return m_columnIndex; }
    virtual void setColumnIndex(unsigned int column) { m_columnIndex = column; }

    // The table the cell belongs to (its parent), or null when it is detached or not in a table.
    TQTable* boundForTable() const;

private:
    unsigned int m_rowIndex = 0;
    unsigned int m_columnIndex = 0;
};

} // namespace TQEngine
