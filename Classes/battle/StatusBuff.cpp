// The status record.
#include "StatusBuff.h"

StatusBuff* StatusBuff::buff()
{
    auto* record = new StatusBuff();
    record->autorelease();
    return record;
}
