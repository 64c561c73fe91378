// The engine's timer service.
#include "Scheduler.h"

#include "ActionManager.h"
#include "EngineLog.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "SharedInstance.h"

#include <cmath>

namespace {
using Instance = SharedInstance<Scheduler, SharedObjectPolicy<Scheduler>>;

// Scaled time is gathered in doubles from float steps; a timer whose interval is met within this margin fires,
// so that n steps of 1/60 s meet an interval of n/60 s on the n-th step whatever the rounding.
constexpr double kTimeMargin = 1e-6;

// Zero, negative, infinite and NaN values all become 0, which means due at every tick.
double sanitisedInterval(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }
} // namespace

// Holds all selector timers of one target. Removing a timer only marks it dead while the entry is
// being ticked, so liveTimers, not the vector's size, tells whether the entry is still needed.
struct Scheduler::TimerEntry : TargetEntry {
    struct Timer {
        ScheduleSelector selector;
        double interval;
        double delay;
        double elapsed;
        unsigned int repeat;
        // Counts the calls made so far, to be compared with repeat.
        unsigned int fired;
        bool useDelay;
        bool paused;
        bool dead;
        // The tick serial at creation. A timer runs only in ticks with a higher serial, so one
        // added by a callback during tick 7 is first looked at in tick 8.
        unsigned long long born;
    };
    std::vector<Timer> timers;
    std::size_t liveTimers = 0;
    bool paused = false;
    bool ticking = false;
};

// A target has at most one of these, unlike its selector timers. The call receives the target and
// the scaled frame time.
struct Scheduler::UpdateEntry : TargetEntry {
    UpdateCall call = nullptr;
    bool paused = false;
    unsigned long long born = 0;
};

Scheduler* Scheduler::sharedScheduler() { return Instance::get(); }

void Scheduler::purgeSharedScheduler()
{
    Scheduler* scheduler = Instance::peek();
    // While the Director is running the instance, purging would delete it under its caller.
    if (scheduler && scheduler->m_drivenByDirector) {
        EngineLog::log("scheduler: not purged, the Director is running it");
        return;
    }
    Instance::purge();
}

Scheduler::Scheduler() : m_actionManager(new ActionManager())
{
    // Actions have no path of their own: the manager is an update target like others, so they
    // advance in the first part of each tick.
    scheduleUpdateForTarget(m_actionManager, kSchedulerPrioritySystem, false);
}

Scheduler::~Scheduler()
{
    unscheduleAllSelectors();
    // unscheduleAllSelectors spares the action manager's update, so this removes it before the
    // manager is released.
    m_updates.removeAll();
    m_actionManager->release();
}

void Scheduler::scheduleSelector(ScheduleSelector selector, EngineObject* target, float interval, bool paused)
{
    scheduleSelector(selector, target, interval, paused, kRepeatForever, 0);
}

void Scheduler::scheduleSelector(ScheduleSelector selector, EngineObject* target, float interval, bool paused,
                                 unsigned int repeat, float delay)
{
    if (!selector || !target) {
        EngineLog::log("scheduler: a selector needs a target and a member");
        return;
    }
    // Must be asked before obtain, which creates the entry. Only the first timer sets the paused
    // state of the entry; a later one affects its own flag alone.
    bool created = !m_timers.find(target);
    TimerEntry* entry = m_timers.obtain(target);
    if (created)
        entry->paused = paused;
    for (TimerEntry::Timer& timer : entry->timers) {
        if (!timer.dead && timer.selector == selector) {
            // Scheduling a selector again changes only its interval. Elapsed time, repeat count,
            // delay and paused state stay: after 1 s of waiting, a change from 5 s to 2 s leaves 1
            // s to go.
            timer.interval = sanitisedInterval(interval);
            return;
        }
    }
    double wait = sanitisedInterval(delay);
    // Without a positive delay the first call comes after one full interval.
    entry->timers.push_back({selector, sanitisedInterval(interval), wait, 0.0, repeat, 0, wait > 0, paused, false,
                             m_tickSerial});
    ++entry->liveTimers;
}

void Scheduler::unscheduleSelector(ScheduleSelector selector, EngineObject* target)
{
    TimerEntry* entry = m_timers.find(target);
    if (!entry)
        return;
    for (std::size_t i = 0; i < entry->timers.size(); ++i) {
        if (!entry->timers[i].dead && entry->timers[i].selector == selector) {
            dropTimer(entry, i);
            return;
        }
    }
}

bool Scheduler::isScheduled(ScheduleSelector selector, const EngineObject* target) const
{
    const TimerEntry* entry = m_timers.find(target);
    if (!entry)
        return false;
    for (const TimerEntry::Timer& timer : entry->timers)
        if (!timer.dead && timer.selector == selector)
            return true;
    return false;
}

void Scheduler::dropTimer(TimerEntry* entry, std::size_t index)
{
    entry->timers[index].dead = true;
    --entry->liveTimers;
    // The entry being ticked keeps its slots until its tick ends, so the tick's indices stay valid.
    if (!entry->ticking)
        dropDeadTimers(entry);
    // An entry whose timers are all dead is given up, even in the middle of its own tick; the loop
    // in tickTimers then stops.
    if (entry->liveTimers == 0)
        m_timers.remove(entry);
}

void Scheduler::dropDeadTimers(TimerEntry* entry)
{
    // Moves the live timers forward in place and keeps their order, which is also their calling
    // order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entry->timers.size(); ++i)
        if (!entry->timers[i].dead)
            entry->timers[kept++] = entry->timers[i];
    entry->timers.resize(kept);
}

void Scheduler::scheduleUpdate(EngineObject* target, UpdateCall call, int priority, bool paused)
{
    if (!target) {
        EngineLog::log("scheduler: an update needs a target");
        return;
    }
    // A second request for the same target is ignored, so the first priority and paused state
    // remain.
    if (m_updates.find(target))
        return;
    UpdateEntry* entry = m_updates.obtain(target, priority);
    entry->call = call;
    entry->paused = paused;
    entry->born = m_tickSerial;
}

void Scheduler::unscheduleUpdateForTarget(const EngineObject* target)
{
    m_updates.remove(m_updates.find(target));
}

void Scheduler::unscheduleAllSelectorsForTarget(const EngineObject* target)
{
    if (TimerEntry* entry = m_timers.find(target)) {
        // Marking comes before any clearing, because a tick in progress on this entry still reads
        // these slots by index.
        for (TimerEntry::Timer& timer : entry->timers)
            timer.dead = true;
        entry->liveTimers = 0;
        if (!entry->ticking)
            entry->timers.clear();
        m_timers.remove(entry);
    }
    unscheduleUpdateForTarget(target);
}

void Scheduler::unscheduleAllSelectors()
{
    m_timers.walk([this](TimerEntry* entry) { unscheduleAllSelectorsForTarget(entry->target); });
    m_updates.walk([this](UpdateEntry* entry) {
        // The action manager's update belongs to the Scheduler itself; without it no action would
        // advance any more.
        if (entry->target != m_actionManager)
            m_updates.remove(entry);
    });
    for (ScriptEntry& entry : m_scriptEntries)
        dropScriptEntry(entry);
}

unsigned int Scheduler::scheduleScriptFunc(int handler, float interval, bool paused)
{
    unsigned int id = m_nextScriptEntryId++;
    m_scriptEntries.push_back({id, handler, sanitisedInterval(interval), 0.0, paused, false, m_tickSerial});
    return id;
}

void Scheduler::unscheduleScriptEntry(unsigned int entryId)
{
    for (ScriptEntry& entry : m_scriptEntries) {
        if (entry.id == entryId && !entry.dead) {
            dropScriptEntry(entry);
            return;
        }
    }
}

void Scheduler::dropScriptEntry(ScriptEntry& entry)
{
    if (entry.dead)
        return;
    // Only marked here, because a tick may be walking the vector. The slot goes when the outermost
    // tick ends, while the handler is released at once.
    entry.dead = true;
    m_scriptEntriesDirty = true;
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->releaseHandler(entry.handler);
}

void Scheduler::pauseTarget(EngineObject* target) { setTargetPaused(target, true); }

void Scheduler::resumeTarget(EngineObject* target) { setTargetPaused(target, false); }

void Scheduler::setTargetPaused(const EngineObject* target, bool paused)
{
    if (TimerEntry* entry = m_timers.find(target)) {
        // Both levels are needed: ticking looks at each timer's flag, isTargetPaused at the
        // entry's. Resuming therefore also wakes timers that were scheduled as paused.
        entry->paused = paused;
        for (TimerEntry::Timer& timer : entry->timers)
            timer.paused = paused;
    }
    if (UpdateEntry* entry = m_updates.find(target))
        entry->paused = paused;
}

bool Scheduler::isTargetPaused(const EngineObject* target) const
{
    // The selector entry answers first, and the update is asked only when there is none. An
    // unknown target counts as not paused.
    if (const TimerEntry* entry = m_timers.find(target))
        return entry->paused;
    if (const UpdateEntry* entry = m_updates.find(target))
        return entry->paused;
    return false;
}

void Scheduler::setTimeScale(FrameTime scale)
{
    // 0 is accepted and freezes scaled time, yet updates and timers with interval 0 are still
    // called, with a time of 0.
    if (!std::isfinite(scale) || scale < 0) {
        EngineLog::log("scheduler: time scale %g refused", static_cast<double>(scale));
        return;
    }
    m_timeScale = scale;
}

// Runs the updates first, then the selector timers, then the script functions, all with the same
// scaled time. Callbacks may schedule, unschedule or tick again, so removed timers and script
// entries keep their slots while loops use them, and new ones wait for a later tick.
void Scheduler::tick(FrameTime dt)
{
    // A negative or non-finite step counts as 0 rather than turning time back. A step of 0.02 at
    // scale 0.5 gives 0.01.
    double scaled = std::isfinite(dt) && dt > 0 ? static_cast<double>(dt) * m_timeScale : 0.0;
    ++m_tickSerial;
    ++m_tickDepth;
    // A copy, because a nested tick raises the member while the loops here are still comparing
    // against it.
    const unsigned long long serial = m_tickSerial;

    m_updates.walk([&](UpdateEntry* entry) {
        if (entry->paused || entry->born >= serial)
            return;
        // The target stays alive through its own call even when the call unschedules or releases it.
        EngineObject* target = entry->target;
        target->retain();
        entry->call(target, static_cast<float>(scaled));
        target->release();
    });

    m_timers.walk([&](TimerEntry* entry) { tickTimers(entry, scaled); });

    // Fixed before the loop, so entries that handlers append are not visited in this tick.
    const std::size_t scriptCount = m_scriptEntries.size();
    for (std::size_t i = 0; i < scriptCount; ++i) {
        ScriptEntry& entry = m_scriptEntries[i];
        if (entry.dead || entry.paused || entry.born >= serial)
            continue;
        entry.elapsed += scaled;
        if (entry.elapsed + kTimeMargin < entry.interval)
            continue;
        // Time beyond the interval is dropped: at interval 1 and elapsed 1.4 the handler runs once
        // and counting restarts at 0, not 0.4.
        entry.elapsed = 0;
        // Read before the call, which may schedule another function and move the vector, leaving
        // the reference invalid.
        int handler = entry.handler;
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->callHandler(handler, 0);
    }

    // Only the outermost tick closes the gaps, since an outer loop may still be holding an index.
    if (--m_tickDepth == 0 && m_scriptEntriesDirty) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_scriptEntries.size(); ++i)
            if (!m_scriptEntries[i].dead)
                m_scriptEntries[kept++] = m_scriptEntries[i];
        m_scriptEntries.resize(kept);
        m_scriptEntriesDirty = false;
    }
}

void Scheduler::tickTimers(TimerEntry* entry, double dt)
{
    EngineObject* target = entry->target;
    // A callback may release the target; this reference keeps it alive for the remaining calls.
    target->retain();
    // In a nested tick the flag is already set and stays set, so only the outermost pass removes
    // dead timers.
    bool wasTicking = entry->ticking;
    entry->ticking = true;
    const std::size_t count = entry->timers.size();
    // Timers added meanwhile lie beyond the count, and the loop ends early once the whole entry
    // has been removed.
    for (std::size_t i = 0; i < count && !entry->dead; ++i) {
        // Indexed anew after every call: a callback may add timers to this entry and move the vector.
        TimerEntry::Timer& timer = entry->timers[i];
        if (timer.dead || timer.paused || timer.born >= m_tickSerial)
            continue;
        timer.elapsed += dt;
        // The delay replaces the first interval and is not added to it: with delay 2 and interval
        // 0.5 the calls come at 2, 2.5 and 3.
        double due = timer.useDelay ? timer.delay : timer.interval;
        if (timer.elapsed + kTimeMargin < due)
            continue;
        // The callback gets the time that really passed, which can exceed the interval, so it is
        // saved before the reset.
        float elapsed = static_cast<float>(timer.elapsed);
        timer.elapsed = 0;
        timer.useDelay = false;
        // The repeat count excludes the first call: with repeat 2 the third call is the first
        // where fired exceeds it, so three calls are made.
        ++timer.fired;
        ScheduleSelector selector = timer.selector;
        // A last call unschedules first, so that the callback may schedule the selector afresh.
        if (timer.repeat != kRepeatForever && timer.fired > timer.repeat)
            dropTimer(entry, i);
        (target->*selector)(elapsed);
    }
    entry->ticking = wasTicking;
    if (!wasTicking)
        dropDeadTimers(entry);
    target->release();
}
