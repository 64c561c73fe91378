// One chat line as the game server sends it, live or from the channel history.
#pragma once

#include "TQString.h"

class TQDataTransStream;

struct __SRV_MSG_INFO__ {
    // Reads the fields in their wire order. A body too short for the record marks the stream (readFailed),
    // and the fields read past its end are empty; bytes after the record stay unread.
    explicit __SRV_MSG_INFO__(TQDataTransStream* message);

    // 2001 world, 2002 family, 2003 private, 2004 a key of the localised texts, 2005 a line of no channel.
    unsigned short type = 0;
    TQString sender;
    // The partner of a private line, the addressed player of a world line; empty when none.
    TQString target;
    TQString text;
    // The sender's user-info string, kept with the line for the scripts.
    TQString userInfo;
};
