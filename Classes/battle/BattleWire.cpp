// Bounded reading of the counts of battle records.
#include "BattleWire.h"

namespace {
// The count as sent, or 0 for a count below 1.
unsigned int positiveCount(TQDataTransStream& stream)
{
    const int count = stream.readInt();
    return count > 0 ? static_cast<unsigned int>(count) : 0;
}
} // namespace

unsigned int BattleWire::readRecordCount(TQDataTransStream& stream, std::size_t smallestRecord)
{
    const unsigned int count = positiveCount(stream);
    const std::size_t fit = stream.getRemainSize() / smallestRecord;
    return count <= fit ? count : static_cast<unsigned int>(fit);
}

unsigned int BattleWire::readListCount(TQDataTransStream& stream, std::size_t elementSize)
{
    const unsigned int count = positiveCount(stream);
    if (count > stream.getRemainSize() / elementSize) {
        stream.failRead();
        return 0;
    }
    return count;
}
