// The cross-thread call queue.
#include "PlatformRunLock.h"

#include "Scheduler.h"

#include <mutex>

// Calls travel as two parallel deques, the operation and its target at the same index, so both
// must change together under the one mutex. Each entry owns a reference on its target, which the
// drain gives up after the call. The next-frame pair stays unlocked because only the main thread
// touches it.
std::atomic<PlatformRunLock*> PlatformRunLock::_singleton{nullptr};

PlatformRunLock::PlatformRunLock() = default;

PlatformRunLock* PlatformRunLock::getSingleton() { return Singleton::get(); }

void PlatformRunLock::init()
{
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&PlatformRunLock::callBack), this, 0, false);
}

void PlatformRunLock::addCallFun(CallFun operation, EngineObject* target)
{
    if (!operation || !target)
        return;
    std::lock_guard<std::mutex> lock(Singleton::mutex());
    target->retain();
    m_operations.push_back(operation);
    m_targets.push_back(target);
}

void PlatformRunLock::queueNewEntry(CallFun operation, EngineObject* entry)
{
    if (!entry)
        return;
    std::lock_guard<std::mutex> lock(Singleton::mutex());
    // The mutex is already held and is not recursive, so the locked getter is used instead of
    // getSingleton().
    PlatformRunLock* queue = Singleton::getLocked();
    if (operation) {
        // The queue's reference is the creating one: no retain here, no release by the caller.
        queue->m_operations.push_back(operation);
        queue->m_targets.push_back(entry);
    } else {
        // Without an operation no drain would ever release the entry, so its creating reference
        // ends here.
        entry->release();
    }
}

void PlatformRunLock::runAtNextFrame(CallFun operation, EngineObject* target)
{
    if (!operation || !target)
        return;
    // The drain releases the target once the current operation returns; this extra reference (1 to
    // 2, then back to 1) keeps it alive until the next frame.
    target->retain();
    m_nextFrameOperations.push_back(operation);
    m_nextFrameTargets.push_back(target);
}

void PlatformRunLock::callBack(float elapsed)
{
    (void)elapsed;
    {
        std::lock_guard<std::mutex> lock(Singleton::mutex());
        // What waited since the last frame is older than anything queued meanwhile.
        m_operations.insert(m_operations.begin(), m_nextFrameOperations.begin(), m_nextFrameOperations.end());
        m_targets.insert(m_targets.begin(), m_nextFrameTargets.begin(), m_nextFrameTargets.end());
    }
    m_nextFrameOperations.clear();
    m_nextFrameTargets.clear();
    for (;;) {
        CallFun operation;
        EngineObject* target;
        {
            // The lock covers only the removal, so the operation can itself queue calls without
            // deadlocking.
            std::lock_guard<std::mutex> lock(Singleton::mutex());
            if (m_operations.empty())
                return;
            operation = m_operations.front();
            target = m_targets.front();
            m_operations.pop_front();
            m_targets.pop_front();
        }
        (target->*operation)();
        target->release();
    }
}
