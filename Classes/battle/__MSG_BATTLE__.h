// The begin-battle record of a 6001 message: the mode and what each side shows before the fighters come.
#pragma once

#include "TQString.h"

class TQDataTransStream;

struct __MSG_BATTLE__ {
    __MSG_BATTLE__() = default;
    // Reads the record's fields in wire order (after the message's status). A name that is absent reads
    // as ""; a record that could not be read whole leaves the stream marked failed, and the reader of the
    // message drops it.
    explicit __MSG_BATTLE__(TQDataTransStream& stream);

    unsigned char mode = 0;  // a BattleMode constant
    unsigned int reserved1 = 0;
    unsigned int reserved2 = 0;
    TQString leftName;
    TQString rightName;
    unsigned int leftGuardLevel = 0;
    unsigned int rightGuardLevel = 0;
    unsigned int leftSex = 0;
    unsigned int rightSex = 0;
    unsigned int leftCombat = 0;
    unsigned int rightCombat = 0;
};
