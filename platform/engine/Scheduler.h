// The engine's timer service: selectors on targets, per-frame updates by priority, script entries, a time scale.
#pragma once

#include "EngineObject.h"
#include "TargetTable.h"

#include <climits>
#include <vector>

class ActionManager;

// Seconds, as the scripts hold them (the time scale, elapsed times).
using FrameTime = float;
// A member of an EngineObject that takes the elapsed seconds.
using ScheduleSelector = void (EngineObject::*)(float);
// The selector form of a member of any class derived from EngineObject.
template <class T>
ScheduleSelector scheduleSelector(void (T::*member)(float))
{
    return static_cast<ScheduleSelector>(member);
}

// A repeat count that never runs out.
constexpr unsigned int kRepeatForever = UINT_MAX - 1;
// The priority of the engine's own per-frame work (the action manager), served before every other update.
constexpr int kSchedulerPrioritySystem = INT_MIN;

class Scheduler : public EngineObject {
public:
    static Scheduler* sharedScheduler();
    // Frees the shared scheduler and everything scheduled on it; refused while a Director drives it.
    static void purgeSharedScheduler();

    Scheduler();
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls the selector on the target once per tick when `interval` seconds of scaled time have gathered
    // (0: every tick), starting with the tick after this call. The first call may wait `delay` seconds instead;
    // after `repeat` further calls the selector is unscheduled. Scheduling a selector that is already scheduled
    // on the target only changes its interval. The target is retained while it has selectors.
    void scheduleSelector(ScheduleSelector selector, EngineObject* target, float interval, bool paused);
    void scheduleSelector(ScheduleSelector selector, EngineObject* target, float interval, bool paused,
                          unsigned int repeat, float delay);
    void unscheduleSelector(ScheduleSelector selector, EngineObject* target);
    bool isScheduled(ScheduleSelector selector, const EngineObject* target) const;

    // Calls target->update(dt) every tick, lower priorities first and equal ones in arrival order. A target has
    // at most one update; scheduling it again changes nothing.
    template <class T>
    void scheduleUpdateForTarget(T* target, int priority, bool paused)
    {
        scheduleUpdate(target, [](EngineObject* object, float dt) { static_cast<T*>(object)->update(dt); },
                       priority, paused);
    }
    void unscheduleUpdateForTarget(const EngineObject* target);
    // The target's selectors and its update.
    void unscheduleAllSelectorsForTarget(const EngineObject* target);
    // Every selector, update and script entry, except the engine's own per-frame work.
    void unscheduleAllSelectors();

    // A script function called through ScriptEngine::callHandler(handler, 0) every `interval` seconds; answers the
    // entry id (never 0). The handler is released when the entry is unscheduled.
    unsigned int scheduleScriptFunc(int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int entryId);

    // Pausing holds the target's selectors and update; selectors scheduled later take their own paused flag.
    void pauseTarget(EngineObject* target);
    void resumeTarget(EngineObject* target);
    bool isTargetPaused(const EngineObject* target) const;

    // One frame: every update, selector and script entry with dt times the time scale.
    void tick(FrameTime dt);

    FrameTime getTimeScale() const { return m_timeScale; }
    // Negative or non-finite scales are refused.
    void setTimeScale(FrameTime scale);

    // The action manager this scheduler ticks at the system priority.
    ActionManager* getActionManager() const { return m_actionManager; }

    // A Director that drives this scheduler marks it, so it cannot be purged under the Director.
    void setDrivenByDirector(bool driven) { m_drivenByDirector = driven; }
    bool isDrivenByDirector() const { return m_drivenByDirector; }

private:
    struct TimerEntry;
    struct UpdateEntry;
    struct ScriptEntry {
        unsigned int id;
        int handler;
        double interval;
        double elapsed;
        bool paused;
        bool dead;
        unsigned long long born;
    };
    using UpdateCall = void (*)(EngineObject*, float);

    void scheduleUpdate(EngineObject* target, UpdateCall call, int priority, bool paused);
    void setTargetPaused(const EngineObject* target, bool paused);
    void tickTimers(TimerEntry* entry, double dt);
    void dropTimer(TimerEntry* entry, std::size_t index);
    void dropDeadTimers(TimerEntry* entry);
    void dropScriptEntry(ScriptEntry& entry);

    TargetTable<TimerEntry> m_timers;
    TargetTable<UpdateEntry> m_updates;
    std::vector<ScriptEntry> m_scriptEntries;
    unsigned int m_nextScriptEntryId = 1;
    bool m_scriptEntriesDirty = false;
    int m_tickDepth = 0;
    unsigned long long m_tickSerial = 0;
    FrameTime m_timeScale = 1;
    ActionManager* m_actionManager = nullptr;
    bool m_drivenByDirector = false;
};
