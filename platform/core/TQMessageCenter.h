// Hands each message from the game server to the handler registered for its command, on the engine thread.
#pragma once

#include "EngineObject.h"
#include "SharedInstance.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <type_traits>
#include <vector>

class TQDataTransStream;

// The connection thread posts received frames from its own thread; they wait in the inbox until the
// engine thread delivers them, one at a time and in arrival order. One handler per command: a new
// registration for a command replaces the old one. A target unregisters before it dies (receivers do
// so in their destructors), so a message that arrives after its target went is dropped.
class TQMessageCenter : public EngineObject {
public:
    static TQMessageCenter* _singleton;
    // Made on first use, on the engine thread. Every call makes sure the delivery runs on the shared
    // Scheduler at every tick, also after that scheduler was replaced.
    static TQMessageCenter* shared();

    template <class Target, class Owner>
    void registCommand(unsigned short command, Target* target, void (Owner::*handler)(EngineObject*))
    {
        static_assert(std::is_base_of<Owner, Target>::value, "the handler must be a member of the target");
        static_assert(std::is_base_of<EngineObject, Target>::value, "the target must be an EngineObject");
        registHandler(command, target, [target, handler](EngineObject* message) { (target->*handler)(message); });
    }
    void unregistCommandForTarget(EngineObject* target);
    bool hasHandler(unsigned short command) const;

    // Hands the message, positioned after its command, to its command's handler at once; false when
    // the command has none.
    bool dispatchMessage(TQDataTransStream* message);

    // Any thread: a received frame's command and body, delivered at the next tick.
    void postFrame(std::vector<unsigned char> frame);
    // Engine thread, the Scheduler's selector: delivers the frames posted before the call. Frames that
    // arrive while it runs wait for the next tick, so a busy link cannot hold the frame up.
    void deliverPending(float dt = 0);
    std::size_t pendingCount() const;

private:
    friend struct SharedInstancePolicy<TQMessageCenter>;
    TQMessageCenter() = default;
    void registHandler(unsigned short command, EngineObject* target, std::function<void(EngineObject*)> handler);

    struct Entry {
        EngineObject* target;
        std::function<void(EngineObject*)> call;
    };
    std::map<unsigned short, Entry> m_handlers;
    mutable std::mutex m_inboxMutex;
    std::deque<std::vector<unsigned char>> m_inbox;
};
