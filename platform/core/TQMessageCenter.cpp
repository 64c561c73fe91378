// Command handlers and the inbox between the connection thread and the engine thread.
#include "TQMessageCenter.h"

#include "Scheduler.h"
#include "SharedInstance.h"
#include "TQDataTransStream.h"

// Keeps one handler per command in a map and the received frames in an inbox. The mutex guards the
// inbox alone, so the map must stay on the engine thread. postFrame() adds to the inbox;
// deliverPending(), which shared() schedules, empties it at a tick, makes a stream of each frame,
// reads its command and gives it to dispatchMessage(), which looks up the handler.
TQMessageCenter* TQMessageCenter::_singleton = nullptr;

TQMessageCenter* TQMessageCenter::shared()
{
    TQMessageCenter* center =
        SharedInstance<TQMessageCenter, SharedInstancePolicy<TQMessageCenter>, &_singleton>::get();
    Scheduler* scheduler = Scheduler::sharedScheduler();
    const ScheduleSelector delivery = scheduleSelector(&TQMessageCenter::deliverPending);
    // Asking first keeps repeated calls from scheduling twice, and a new scheduler, which does not
    // know the selector yet, gets it here.
    if (!scheduler->isScheduled(delivery, center))
        scheduler->scheduleSelector(delivery, center, 0, false);
    return center;
}

void TQMessageCenter::registHandler(unsigned short command, EngineObject* target,
                                    std::function<void(EngineObject*)> handler)
{
    m_handlers[command] = Entry{target, std::move(handler)};
}

void TQMessageCenter::unregistCommandForTarget(EngineObject* target)
{
    for (auto at = m_handlers.begin(); at != m_handlers.end();) {
        // The loop goes on after a match, since one target may hold several commands; erase()
        // gives the next valid position.
        if (at->second.target == target)
            at = m_handlers.erase(at);
        else
            ++at;
    }
}

bool TQMessageCenter::hasHandler(unsigned short command) const { return m_handlers.count(command) > 0; }

bool TQMessageCenter::dispatchMessage(TQDataTransStream* message)
{
    if (!message)
        return false;
    const auto found = m_handlers.find(message->getCommand());
    if (found == m_handlers.end())
        return false;
    // The handler may register or unregister, even its own entry, while it runs.
    const std::function<void(EngineObject*)> call = found->second.call;
    call(message);
    return true;
}

void TQMessageCenter::postFrame(std::vector<unsigned char> frame)
{
    std::lock_guard<std::mutex> lock(m_inboxMutex);
    m_inbox.push_back(std::move(frame));
}

void TQMessageCenter::deliverPending(float)
{
    // A deque allocates as it is made: a tick without frames makes none.
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        if (m_inbox.empty())
            return;
    }
    std::deque<std::vector<unsigned char>> arrived;
    {
        std::lock_guard<std::mutex> lock(m_inboxMutex);
        // The swap takes the whole batch and empties the inbox in one step. Handlers then run
        // without the lock, so one that calls postFrame() does not deadlock.
        arrived.swap(m_inbox);
    }
    for (const std::vector<unsigned char>& frame : arrived) {
        auto* message = new TQDataTransStream();
        message->write(frame.data(), static_cast<unsigned short>(frame.size()));
        message->readCommand();
        dispatchMessage(message);
        // Gives up the reference from new; a handler that needs the message later must retain it.
        message->release();
    }
}

std::size_t TQMessageCenter::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_inboxMutex);
    return m_inbox.size();
}
