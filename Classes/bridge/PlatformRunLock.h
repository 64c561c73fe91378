// The hand-over of Android callbacks to the main thread: any thread queues a member call on a retained target,
// and once per frame the main thread runs what waits, oldest first.
#pragma once

#include "EngineObject.h"
#include "SharedInstance.h"

#include <atomic>
#include <deque>

class PlatformRunLock : public EngineObject {
public:
    // A member of EngineObject, or of a class derived from it, that takes nothing and returns nothing.
    using CallFun = void (EngineObject::*)();
    template <class T>
    static CallFun callFun(void (T::*member)())
    {
        return static_cast<CallFun>(member);
    }

    // The queue, created when absent; any thread. It is created under the queue's process-wide mutex, which
    // is usable from the start of the process, so entries can be queued before the queue is started.
    static PlatformRunLock* getSingleton();

    // Schedules the drain on the shared Scheduler for every frame; called once, by the application's launch.
    void init();

    // Any thread: retains the target and appends the call; a null target or operation adds nothing.
    void addCallFun(CallFun operation, EngineObject* target);
    // Any thread: appends a call on an entry just created (count 1), handing its creating reference to the
    // queue in the same hold of the mutex, so that from then on only the main thread changes its count.
    static void queueNewEntry(CallFun operation, EngineObject* entry);
    // Main thread, from an entry's operation: the call runs again at the next frame's drain, ahead of what
    // was queued since, and not again in this one.
    void runAtNextFrame(CallFun operation, EngineObject* target);

    // The drain, main thread, once per frame: runs every waiting entry and every entry added meanwhile, one at
    // a time in the order of their appending, and releases each target after its call.
    void callBack(float elapsed);

private:
    friend struct SharedInstancePolicy<PlatformRunLock>;
    PlatformRunLock();
    static std::atomic<PlatformRunLock*> _singleton;
    // Its mutex, constant-initialised and so usable from the start of the process, guards the queues too.
    using Singleton = LockedSharedInstance<PlatformRunLock, SharedInstancePolicy<PlatformRunLock>, &_singleton>;

    std::deque<CallFun> m_operations;
    std::deque<EngineObject*> m_targets;
    // Calls held for the next frame's drain; main thread only.
    std::deque<CallFun> m_nextFrameOperations;
    std::deque<EngineObject*> m_nextFrameTargets;
};
