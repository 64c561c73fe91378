// Keeps the engine log out of a fuzz run: one at the top of a target silences it for the input and then empties
// its record, since libFuzzer takes memory that outlives an input for a leak and searches the heap each time.
#pragma once

#include "EngineLog.h"

class FuzzQuietLog {
public:
    FuzzQuietLog() { EngineLog::setEcho(false); }
    ~FuzzQuietLog() { EngineLog::clearRecent(); }
    FuzzQuietLog(const FuzzQuietLog&) = delete;
    FuzzQuietLog& operator=(const FuzzQuietLog&) = delete;
};
