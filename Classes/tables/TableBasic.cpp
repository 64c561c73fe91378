// Base of the design-table records: one record holds one line of its table as typed columns.
#include "TableBasic.h"

void TableBasic::keepCell(TQString*& slot, const TableCells& cells, unsigned int index)
{
    TQString* cell = cells.keep(index);
    engineSafeRelease(slot);
    slot = cell;
}
