// The table cell.
#include "TQTableCell.h"

#include "TQTable.h"

namespace TQEngine {

// Makes cells and finds a cell's table by casting its parent, so no table pointer is stored.
TQ_RUNTIME_CLASS_RECORD(TQTableCell, TQDragNode);

TQTableCell* TQTableCell::cell() { return autoreleasedAfterInit(new TQTableCell()); }

TQTable* TQTableCell::boundForTable() const { return dynamic_cast<TQTable*>(getParent()); }

} // namespace TQEngine
