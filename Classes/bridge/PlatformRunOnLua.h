// A queued call of a Lua global function by name, run on the main thread by the cross-thread call queue.
#pragma once

#include "EngineObject.h"
#include "TQString.h"

class PlatformRunOnLua : public EngineObject {
public:
    // Any thread: queues a call of the Lua global function of the name.
    static void creatNewRun(const char* name);

    // Main thread, run by the queue's drain: calls the Lua global. Until the scripts have started the call
    // waits for the next frame, so it is neither lost nor repeated within one frame.
    void callBack();

    // Main thread: a script engine is installed and the scripts have started, so a queued call may run.
    static bool scriptsHaveStarted();

private:
    explicit PlatformRunOnLua(const char* name) : m_name(name) {}

    TQString m_name;
};
