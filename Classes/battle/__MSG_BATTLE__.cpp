// Reading the begin-battle record.
#include "__MSG_BATTLE__.h"

#include "TQDataTransStream.h"

namespace {
// Turns the null that readString can return into an empty string, so both name fields are assigned
// a real value and need no check.
TQString nameField(TQDataTransStream& stream)
{
    const TQString* name = stream.readString();
    return name ? *name : TQString();
}
} // namespace

__MSG_BATTLE__::__MSG_BATTLE__(TQDataTransStream& stream)
{
    stream >> mode >> reserved1 >> reserved2;
    leftName = nameField(stream);
    rightName = nameField(stream);
    stream >> leftGuardLevel >> rightGuardLevel >> leftSex >> rightSex >> leftCombat >> rightCombat;
}
