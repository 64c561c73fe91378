// The scheduler: timing of selectors, updates and script entries, pausing, retention and changes during a tick.
#include "Director.h"
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
// One tick of the tests. Intervals convert to ticks by multiplying with 60: 0.05 s is 3 ticks and
// 0.1 s is 6.
constexpr float kFrame = 1.0f / 60;

// Records the tick number of every call of its selectors and can run a step inside its own callback.
struct Probe : EngineObject {
    // Points at the test's own counter, so each callback records the number of the tick in
    // progress; the counter must outlive the probe's callbacks.
    explicit Probe(const unsigned* tick) : tick(tick) {}
    void fire(float)
    {
        // Recorded before onFire runs, so the call counts whatever that step does to the probe or
        // the scheduler.
        calls.push_back(*tick);
        if (onFire)
            onFire();
    }
    void other(float) { otherCalls.push_back(*tick); }
    void update(float dt)
    {
        updates.push_back(*tick);
        lastDt = dt;
    }
    const unsigned* tick;
    std::vector<unsigned> calls, otherCalls, updates;
    float lastDt = 0;
    // Lives inside the probe, so the probe must stay alive while the step runs; otherwise the
    // closure would be destroyed under its own feet.
    std::function<void()> onFire;
};

struct SchedulerTest : ::testing::Test {
    // Raises the counter before ticking, so the first tick is number 1 and callbacks see the
    // number of their own tick.
    void run(unsigned ticks)
    {
        for (unsigned i = 0; i < ticks; ++i) {
            ++tick;
            scheduler->tick(kFrame);
        }
    }
    // Each test on a scheduler of its own.
    void SetUp() override { scheduler = new Scheduler(); }
    void TearDown() override
    {
        scheduler->release();
        scheduler = nullptr;
    }
    // The caller owns the creation reference and releases it at the end. Any count above 1 is
    // therefore a hold of the scheduler.
    Probe* probe() { return new Probe(&tick); }

    Scheduler* scheduler = nullptr;
    unsigned tick = 0;
};
} // namespace

TEST_F(SchedulerTest, TimersFireOnTheRightTickAtTimeScaleOneAndTwo)
{
    struct Case {
        float interval;
        float timeScale;
        std::vector<unsigned> expected;
    };
    // The expected ticks follow from interval * 60 / scale: 0.1 s at scale 2 is due every 3 ticks.
    // In the last row six ticks gather 6 * 2 / 60 = 0.2 s, short of 0.3. Interval 0 means every
    // tick.
    const std::vector<Case> cases = {
        {0, 1, {1, 2, 3, 4, 5, 6}},
        {0.1f, 1, {6}},
        {0.1f, 2, {3, 6}},
        {0.05f, 1, {3, 6}},
        {1.0f / 30, 1, {2, 4, 6}},
        {0.3f, 2, {}},
    };
    for (const Case& c : cases) {
        Probe* p = probe();
        scheduler->setTimeScale(c.timeScale);
        scheduler->scheduleSelector(scheduleSelector(&Probe::fire), p, c.interval, false);
        // The counter runs on across the cases, so calls are compared relative to where each case
        // began.
        unsigned start = tick;
        run(6);
        std::vector<unsigned> relative;
        for (unsigned t : p->calls)
            relative.push_back(t - start);
        EXPECT_EQ(relative, c.expected) << "interval " << c.interval << " scale " << c.timeScale;
        // Without this the scheduler would keep calling the old probe in the next case.
        scheduler->unscheduleAllSelectorsForTarget(p);
        p->release();
    }
}

TEST_F(SchedulerTest, RoundingOfGatheredTimeDoesNotDelayATimer)
{
    // Three float steps of 0.1 s add up to a little less than the float 0.3.
    Probe* p = probe();
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), p, 0.3f, false);
    // The loop drives the shared counter itself, because run() steps by kFrame and this case needs
    // steps of 0.1 s.
    for (tick = 1; tick <= 3; ++tick)
        scheduler->tick(0.1f);
    EXPECT_EQ(p->calls, (std::vector<unsigned>{3}));
    scheduler->unscheduleAllSelectors();
    p->release();
}

TEST_F(SchedulerTest, DelayThenRepeatCountThenUnscheduled)
{
    Probe* p = probe();
    // The 2 counts repeats after the first call, so three calls are due in all, the first after
    // the 0.1 s delay.
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), p, 0.05f, false, 2, 0.1f);
    // Runs well past tick 12, so an unwanted fourth call at tick 15 would show up.
    run(20);
    // The delayed first call at tick 6, then two repeats every three ticks.
    EXPECT_EQ(p->calls, (std::vector<unsigned>{6, 9, 12}));
    EXPECT_FALSE(scheduler->isScheduled(scheduleSelector(&Probe::fire), p));
    // The finished timer has also given up its hold on the target.
    EXPECT_EQ(p->retainCount(), 1u);
    p->release();
}

TEST_F(SchedulerTest, SchedulingAgainOnlyChangesTheInterval)
{
    Probe* p = probe();
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), p, 0.1f, false);
    run(3);
    // The three ticks already gathered, 0.05 s, are kept. The timer is therefore due on tick 4;
    // had the call started the time afresh, it would wait until tick 6.
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), p, 0.05f, false);
    run(1);
    EXPECT_EQ(p->calls, (std::vector<unsigned>{4}));
    // Our reference and one hold of the scheduler: scheduling the same selector again must not
    // retain twice.
    EXPECT_EQ(p->retainCount(), 2u);
    scheduler->unscheduleSelector(scheduleSelector(&Probe::fire), p);
    EXPECT_EQ(p->retainCount(), 1u);
    p->release();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalWithTheScaledTime)
{
    std::vector<std::string> order;
    struct Named : EngineObject {
        Named(std::vector<std::string>* order, std::string name) : order(order), name(std::move(name)) {}
        void update(float) { order->push_back(name); }
        std::vector<std::string>* order;
        std::string name;
    };
    // These live on the stack, so the scheduler must drop its holds before they go out of scope.
    // The unscheduling of everything at the end of the test is not optional.
    Named late(&order, "late"), early(&order, "early"), zero1(&order, "zero1"), zero2(&order, "zero2");
    scheduler->scheduleUpdateForTarget(&zero1, 0, false);
    scheduler->scheduleUpdateForTarget(&late, 5, false);
    scheduler->scheduleUpdateForTarget(&zero2, 0, false);
    scheduler->scheduleUpdateForTarget(&early, -3, false);
    // A second request for the same target is ignored: the priority stays -3 and the update runs
    // once, not twice.
    scheduler->scheduleUpdateForTarget(&early, 99, false);
    run(1);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "zero1", "zero2", "late"}));
    Probe* p = probe();
    // The update receives scaled time, so at scale 2 one tick hands over 2/60 s.
    scheduler->setTimeScale(2);
    scheduler->scheduleUpdateForTarget(p, 0, false);
    run(1);
    EXPECT_FLOAT_EQ(p->lastDt, 2 * kFrame);
    scheduler->unscheduleAllSelectors();
    p->release();
}

TEST_F(SchedulerTest, PausedTargetsGatherNoTimeAndResume)
{
    Probe* p = probe();
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), p, 0.05f, false);
    scheduler->scheduleUpdateForTarget(p, 0, false);
    run(2);
    scheduler->pauseTarget(p);
    EXPECT_TRUE(scheduler->isTargetPaused(p));
    run(10);
    scheduler->resumeTarget(p);
    EXPECT_FALSE(scheduler->isTargetPaused(p));
    // Two ticks were gathered before the pause and are kept, so a single tick more completes the 3
    // ticks of 0.05 s. Starting from zero would delay the call to tick 15.
    run(1);
    EXPECT_EQ(p->calls, (std::vector<unsigned>{13}));
    EXPECT_EQ(p->updates, (std::vector<unsigned>{1, 2, 13}));
    scheduler->unscheduleAllSelectorsForTarget(p);
    p->release();
}

TEST_F(SchedulerTest, ATargetThatUnschedulesAndReleasesItselfInItsCallbackSurvivesTheCall)
{
    Probe* p = probe();
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), p, 0, false);
    // A second timer on the same target, due in the same tick. It must not run once the first
    // callback has unscheduled everything.
    scheduler->scheduleSelector(scheduleSelector(&Probe::other), p, 0, false);
    p->onFire = [this, p] {
        scheduler->unscheduleAllSelectorsForTarget(p);
        // Gives up the test's reference from inside the callback, so the test must not read
        // through p after the run.
        p->release();
        // The scheduler's own hold keeps the object alive until the call returns.
        p->calls.push_back(999);
    };
    run(3);
    // Freed at the end of its call: nothing else ran on it and ASan saw no use after free.
    EXPECT_EQ(scheduler->isScheduled(scheduleSelector(&Probe::fire), p), false);
}

TEST_F(SchedulerTest, ChangesDuringATickTakeEffectSafely)
{
    Probe* first = probe();
    Probe* second = probe();
    Probe* newcomer = probe();
    // Scheduled before the second probe and so called first, which lets its callback remove the
    // second one before its turn.
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), first, 0, false);
    scheduler->scheduleSelector(scheduleSelector(&Probe::fire), second, 0, false);
    first->onFire = [&] {
        // Limited to the first tick, because the selector fires on every tick and the changes are
        // to be made once.
        if (tick == 1) {
            scheduler->unscheduleSelector(scheduleSelector(&Probe::fire), second);
            scheduler->scheduleSelector(scheduleSelector(&Probe::fire), newcomer, 0, false);
            scheduler->scheduleSelector(scheduleSelector(&Probe::other), first, 0, false);
            // Even a priority ahead of all others earns no call in the tick already under way.
            scheduler->scheduleUpdateForTarget(newcomer, -10, false);
        }
    };
    run(2);
    EXPECT_EQ(first->calls, (std::vector<unsigned>{1, 2}));
    EXPECT_TRUE(second->calls.empty());
    // What a tick schedules starts with the next tick.
    EXPECT_EQ(newcomer->calls, (std::vector<unsigned>{2}));
    EXPECT_EQ(newcomer->updates, (std::vector<unsigned>{2}));
    EXPECT_EQ(first->otherCalls, (std::vector<unsigned>{2}));
    scheduler->unscheduleAllSelectors();
    for (Probe* p : {first, second, newcomer}) {
        // Every hold is gone, including those taken and dropped while the tick was running.
        EXPECT_EQ(p->retainCount(), 1u);
        p->release();
    }
}

TEST_F(SchedulerTest, ScriptEntriesCallTheirHandlerAndReleaseItWhenUnscheduled)
{
    RecordingScriptEngine engine;
    int handler = engine.newHandler();
    int paused = engine.newHandler();
    // Due every 3 ticks, so the six ticks below give exactly two calls; the entry scheduled as
    // paused gives none.
    unsigned int id = scheduler->scheduleScriptFunc(handler, 0.05f, false);
    unsigned int pausedId = scheduler->scheduleScriptFunc(paused, 0, true);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, pausedId);
    run(6);
    EXPECT_EQ(engine.countCalls("callHandler(" + std::to_string(handler) + ",0)"), 2);
    EXPECT_EQ(engine.countCalls("callHandler(" + std::to_string(paused) + ","), 0);
    scheduler->unscheduleScriptEntry(id);
    // The repeat with a spent id must do nothing, above all not release the handler a second time.
    scheduler->unscheduleScriptEntry(id);
    EXPECT_EQ(engine.releaseCount(handler), 1);
    run(6);
    EXPECT_EQ(engine.countCalls("callHandler(" + std::to_string(handler) + ",0)"), 2);
    // The paused entry never ran, but its handler still has to be released with it.
    scheduler->unscheduleAllSelectors();
    EXPECT_EQ(engine.releaseCount(paused), 1);
}

TEST_F(SchedulerTest, TimeScaleRefusesNegativeAndNonFiniteValues)
{
    // A value to recognise: both refused calls below must leave it in place instead of resetting
    // or clamping it.
    scheduler->setTimeScale(1.5f);
    scheduler->setTimeScale(-1);
    scheduler->setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 1.5f);
    // Zero is allowed, unlike negative values: scaled time then stands still.
    scheduler->setTimeScale(0);
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 0);
}

TEST(SharedScheduler, CannotBePurgedWhileTheDirectorRunsIt)
{
    HeadlessDirector headless;
    unsigned tick = 0;
    auto* p = new Probe(&tick);
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&Probe::fire), p, 0, false);
    // Refused while the Director is using the scheduler: a line goes to the log, and the entry and
    // its hold on the probe stay.
    Scheduler::purgeSharedScheduler();
    EXPECT_THAT(EngineLog::recentLines(), ::testing::Contains("scheduler: not purged, the Director is running it"));
    EXPECT_TRUE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&Probe::fire), p));
    EXPECT_EQ(p->retainCount(), 2u);
    // Ending the Director first is what allows the next purge to go through.
    Director::sharedDirector()->end();
    Scheduler::purgeSharedScheduler();
    EXPECT_EQ(p->retainCount(), 1u);
    // Asks the shared scheduler again after the purge and finds no trace of the old entry; the
    // probe itself lives on through our own reference.
    EXPECT_FALSE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&Probe::fire), p));
    p->release();
}
