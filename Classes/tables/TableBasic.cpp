// Base of the design-table records: one record holds one line of its table as typed columns.
#include "TableBasic.h"

namespace {

TQString* cellAt(const ObjectArray<TQString>* cells, unsigned int index)
{
    return cells ? cells->objectAtIndex(index) : nullptr;
}

} // namespace

const char* TableBasic::cellText(const ObjectArray<TQString>* cells, unsigned int index)
{
    const TQString* cell = cellAt(cells, index);
    return cell ? cell->getData() : "";
}

void TableBasic::keepCell(TQString*& slot, const ObjectArray<TQString>* cells, unsigned int index)
{
    TQString* cell = cellAt(cells, index);
    if (cell)
        cell->retain();
    else
        cell = new TQString();
    engineSafeRelease(slot);
    slot = cell;
}
