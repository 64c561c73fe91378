// The table.
#include "TQTable.h"

#include "TQDetectLogObject.h"
#include "TQTableCell.h"

#include <map>
#include <utility>
#include <vector>

namespace TQEngine {

// Lays out a grid of cells from two size lists, heights by row and widths by column. The counts
// are plain numbers; the size setters bring the lists to them, and reflashData turns counts and
// lists into the content size, the child cells and the lookup list m_cells. The order is therefore
// counts, sizes, refresh: getPositionForCell uses the content height and cellForRowAndColumn reads
// m_cells, both left by the last refresh. Cells are matched to places by their own row and column
// index.
TQ_RUNTIME_CLASS_RECORD(TQTable, TQNode);

namespace {
using SizeList = ObjectArray<TQNumber<unsigned int>>;

// Removes entries from the end, or appends entries of 0, until the list is as long as the count.
void bringToCount(SizeList* list, unsigned int count)
{
    while (list->count() > count)
        list->removeLastObject();
    while (list->count() < count) {
        // A new object for each entry, because setEntry changes values in place and a shared one
        // would change several rows at once.
        auto* entry = new TQNumber<unsigned int>(0);
        list->addObject(entry);
        entry->release();
    }
}

// The entry, or 0 when the list does not hold it.
unsigned int entryOf(const SizeList* list, unsigned int index)
{
    const TQNumber<unsigned int>* entry = list->objectAtIndex(index);
    return entry ? entry->getValue() : 0;
}

// The sum of the first count entries (those the list holds).
unsigned int sumOf(const SizeList* list, unsigned int count)
{
    unsigned int sum = 0;
    for (unsigned int i = 0; i < count && i < list->count(); ++i)
        sum += entryOf(list, i);
    return sum;
}

// A refused index leaves the list as it is. With 3 rows and an empty list, height 40 for row 1
// gives 0, 40, 0.
void setEntry(SizeList* list, unsigned int count, unsigned int index, unsigned int value)
{
    if (index >= count)
        return;
    bringToCount(list, count);
    list->objectAtIndex(index)->setValue(value);
}

// A cell the refresh knows: of the exact class, not a subclass.
TQTableCell* gridCell(SceneNode* child)
{
    auto* cell = dynamic_cast<TQTableCell*>(child);
    return cell && cell->getRuntimeClass() == &TQTableCell::classTQTableCell ? cell : nullptr;
}
} // namespace

TQTable* TQTable::table() { return autoreleasedAfterInit(new TQTable()); }

TQTable::TQTable()
    : m_rowHeights(new SizeList()), m_columnWidths(new SizeList()), m_cells(new ObjectArray<TQTableCell>())
{
}

TQTable::~TQTable()
{
    m_rowHeights->release();
    m_columnWidths->release();
    m_cells->release();
}

void TQTable::setHeightForRow(unsigned int height, unsigned int row) { setEntry(m_rowHeights, m_rows, row, height); }

void TQTable::setWidthForColumn(unsigned int width, unsigned int column)
{
    setEntry(m_columnWidths, m_columns, column, width);
}

unsigned int TQTable::getHeightForRow(unsigned int row) const { return row < m_rows ? entryOf(m_rowHeights, row) : 0; }

unsigned int TQTable::getWidthForColumn(unsigned int column) const
{
    return column < m_columns ? entryOf(m_columnWidths, column) : 0;
}

unsigned int TQTable::getRowsHeight() const { return sumOf(m_rowHeights, m_rowHeights->count()); }

unsigned int TQTable::getColumnsWidth() const { return sumOf(m_columnWidths, m_columnWidths->count()); }

// The heights are summed through the row itself because y is the cell's bottom edge, measured from
// below. Heights 30 and 20 with a content height of 50 put row 0 at 50 - 30 = 20 and row 1 at 50 -
// 50 = 0.
Point TQTable::getPositionForCell(unsigned int row, unsigned int column) const
{
    if (row >= m_rows || column >= m_columns)
        return Point(0, 0);
    return Point(static_cast<float>(sumOf(m_columnWidths, column)),
                 getContentSize().height - static_cast<float>(sumOf(m_rowHeights, row + 1)));
}

TQTableCell* TQTable::cellForRowAndColumn(unsigned int row, unsigned int column) const
{
    if (row >= m_rows || column >= m_columns)
        return nullptr;
    // Row by row, as reflashData fills it: with 4 columns, row 2, column 1 is entry 9. The counts
    // must still be those of the last refresh.
    return m_cells->objectAtIndex(column + row * m_columns);
}

void TQTable::reflashData()
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, 171);
    // The cells that stay, by place (the first of the children for a place); those outside the grid go.
    std::map<std::pair<unsigned int, unsigned int>, TQTableCell*> kept;
    // Removal waits until the loop below is over, since it changes the child list being walked.
    std::vector<TQTableCell*> outside;
    if (ObjectArray<SceneNode>* children = getChildren()) {
        for (EngineObject* item : children->data()) {
            TQTableCell* cell = gridCell(static_cast<SceneNode*>(item));
            if (!cell)
                continue;
            if (cell->getRowIndex() >= m_rows || cell->getColumnIndex() >= m_columns) {
                // Held until its removal is over: a removed cell's exit may remove others.
                cell->retain();
                outside.push_back(cell);
            } else {
                kept.emplace(std::make_pair(cell->getRowIndex(), cell->getColumnIndex()), cell);
            }
        }
    }
    for (TQTableCell* cell : outside) {
        removeChild(cell, true);
        cell->release();
    }

    m_cells->removeAllObjects();
    // Comes before the cells, as their y is taken from this height.
    setContentSize(Size(static_cast<float>(getColumnsWidth()), static_cast<float>(getRowsHeight())));
    const float height = getContentSize().height;
    for (unsigned int i = 0; i < m_rows; ++i) {
        for (unsigned int j = 0; j < m_columns; ++j) {
            auto found = kept.find(std::make_pair(i, j));
            TQTableCell* cell = found != kept.end() ? found->second : nullptr;
            if (!cell) {
                cell = TQTableCell::cell();
                if (!cell)
                    continue;
                cell->setTag(static_cast<int>(j + i * m_columns));
                cell->setRowIndex(i);
                cell->setColumnIndex(j);
                addChild(cell);
            }
            // Kept and new cells alike get the current size and place; a kept cell's tag and
            // contents are left alone.
            cell->setContentSize(Size(static_cast<float>(getWidthForColumn(j)), static_cast<float>(getHeightForRow(i))));
            cell->setPosition(Point(static_cast<float>(sumOf(m_columnWidths, j)),
                                    height - static_cast<float>(sumOf(m_rowHeights, i + 1))));
            m_cells->addObject(cell);
        }
    }
}

} // namespace TQEngine
