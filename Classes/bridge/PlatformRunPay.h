// A queued payment result of the store, taken from an Android thread to the main thread, which reports it to
// the game server or keeps it in the store until it can.
#pragma once

#include "EngineObject.h"
#include "TQString.h"

#include <string>

class PlatformRunPay : public EngineObject {
public:
    // Any thread: keeps the report in the store at once, for the account, store and channel the main thread
    // published last, so a paid order outlives the process even before the next frame; then queues the entry.
    // Before the first publish nothing is known to keep it by, and the entry keeps it at its drain instead.
    static void creatNewRun(int number, const char* first, const char* second);

    PlatformRunPay(int number, const char* first, const char* second);

    // Main thread, run by the queue's drain: while connected, sends the report and deletes its kept file;
    // otherwise the file stays (and a report not yet kept is kept now) for a later resend. A kept report that a
    // resend has sent meanwhile is not sent again.
    void callBack();

private:
    int m_number;
    TQString m_first;
    TQString m_second;
    // The channel the kept report holds; empty while none was kept, so the drain takes the manager's.
    std::string m_channel;
    // The kept report's file; empty while none was kept.
    std::string m_keptPath;
};
