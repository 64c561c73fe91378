// The cross-thread call queue: order, retained targets, the per-frame drain and queued Lua calls.
#include "PlatformRunLock.h"
#include "PlatformRunOnLua.h"

#include "Global.h"
#include "RecordingScriptEngine.h"
#include "Scheduler.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
// A queued target that notes its runs (with the thread they ran on) and its destruction.
class Probe : public EngineObject {
public:
    // The log is held by reference and written by the destructor, so it must outlive the last
    // reference to the probe, including one held by the queue.
    Probe(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Runs when the last reference goes, which lets the log show exactly when the queue let a
    // target go.
    ~Probe() override { m_log.push_back("~" + m_name); }
    void run()
    {
        m_log.push_back(m_name);
        ranOn = std::this_thread::get_id();
    }
    // Queues a further entry while the drain runs it.
    void runAndQueue()
    {
        run();
        // The creating reference passes to the queue with queueNewEntry(), so nothing here
        // releases the follower.
        Probe* follower = new Probe(m_log, m_name + "+");
        PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&Probe::run), follower);
    }
    std::thread::id ranOn;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

const PlatformRunLock::CallFun kRun = PlatformRunLock::callFun(&Probe::run);

// One main-loop frame at 60 frames a second. The drain hangs on this scheduler, so queued entries
// run inside this call and on the calling thread.
void frame() { Scheduler::sharedScheduler()->tick(1.0f / 60); }

class PlatformRunLockTest : public ::testing::Test {
protected:
    // Each test calls this itself instead of leaving it to a SetUp, because one of them has to
    // queue an entry before the drain exists.
    void start() { PlatformRunLock::getSingleton()->init(); }
    std::vector<std::string> log;
};

TEST_F(PlatformRunLockTest, EntriesFromTwoThreadsRunInTheirOrderOnTheMainThreadInOneFrame)
{
    start();
    Probe* a = new Probe(log, "a");
    Probe* b = new Probe(log, "b");
    // Each thread is joined before the next one starts, which fixes the queuing order as a, then
    // b.
    std::thread([&] { PlatformRunLock::getSingleton()->addCallFun(kRun, a); }).join();
    std::thread([&] { PlatformRunLock::getSingleton()->addCallFun(kRun, b); }).join();
    // One reference comes from new and one from the queue. addCallFun() retains its target, unlike
    // queueNewEntry(), so the test still owns both probes and releases them at the end.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_TRUE(log.empty());

    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->ranOn, std::this_thread::get_id());
    EXPECT_EQ(a->retainCount(), 1u); // the queue let go after the run
    frame();
    EXPECT_EQ(log.size(), 2u); // an entry runs exactly once
    a->release();
    b->release();
}

TEST_F(PlatformRunLockTest, EntryQueuedByARunningEntryRunsInTheSameDrainAfterTheWaitingOnes)
{
    start();
    PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&Probe::runAndQueue), new Probe(log, "first"));
    PlatformRunLock::queueNewEntry(kRun, new Probe(log, "second"));
    frame();
    // Each target dies right after its own run, before the next entry starts. The follower comes
    // last because it joined the back of the queue while "second" was still waiting, and one frame
    // empties all three.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "~first", "second", "~second", "first+", "~first+"}));
}

TEST_F(PlatformRunLockTest, EntryQueuedBeforeTheQueueStartsRunsAtTheFirstFrameAfter)
{
    std::thread([&] { PlatformRunLock::queueNewEntry(kRun, new Probe(log, "early")); }).join();
    // A tick before init() runs nothing and loses nothing: the entry stays queued for the first
    // frame after the start.
    frame();
    EXPECT_TRUE(log.empty());
    start();
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"early", "~early"}));
}

TEST_F(PlatformRunLockTest, NullTargetOrOperationQueuesNothing)
{
    start();
    Probe* probe = new Probe(log, "p");
    PlatformRunLock::getSingleton()->addCallFun(nullptr, probe);
    PlatformRunLock::getSingleton()->addCallFun(kRun, nullptr);
    PlatformRunLock::queueNewEntry(kRun, nullptr);
    // Still 1, so the refused call took no reference that nobody would give back.
    EXPECT_EQ(probe->retainCount(), 1u);
    frame();
    EXPECT_TRUE(log.empty());
    // A new entry without an operation is not queued; the queue gives its creating reference up at once.
    PlatformRunLock::queueNewEntry(nullptr, new Probe(log, "orphan"));
    EXPECT_EQ(log, (std::vector<std::string>{"~orphan"}));
    probe->release();
}

TEST_F(PlatformRunLockTest, SingletonIsCreatedOnceWhenManyThreadsAskAtOnce)
{
    // Each thread writes to a slot of its own, so the vector needs no lock.
    std::vector<PlatformRunLock*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = PlatformRunLock::getSingleton(); });
    for (std::thread& t : threads)
        t.join();
    for (PlatformRunLock* queue : seen)
        EXPECT_EQ(queue, PlatformRunLock::getSingleton());
}

TEST_F(PlatformRunLockTest, FourThreadsOfTenThousandEntriesEachRunInEachThreadsOrder)
{
    start();
    constexpr int kThreads = 4;
    constexpr int kEntries = 10000;
    struct Counted : EngineObject {
        Counted(std::vector<int>& seen, int thread, int index) : seen(seen), thread(thread), index(index) {}
        void run()
        {
            // The slot holds the index due next from this thread. Entry 3 may run only when it
            // reads 3, and then leaves 4; a skipped, repeated or swapped entry breaks the chain
            // here.
            EXPECT_EQ(seen[thread], index);
            seen[thread] = index + 1;
        }
        std::vector<int>& seen;
        int thread;
        int index;
    };
    std::vector<int> next(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&next, t] {
            // The thread merely passes the vector's reference on. The slots are read and written
            // on the main thread alone, by the entries and the loop below, so they need no lock.
            for (int i = 0; i < kEntries; ++i)
                PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&Counted::run), new Counted(next, t, i));
        });
    }
    // Frames run while the threads are still queuing.
    while (next[0] + next[1] + next[2] + next[3] < kThreads * kEntries)
        frame();
    for (std::thread& t : threads)
        t.join();
    // All 40000 entries have run by now. One more frame would bring out an entry that was queued
    // twice, which would fail the index check.
    frame();
    EXPECT_EQ(next, std::vector<int>(kThreads, kEntries));
}
class PlatformRunOnLuaTest : public PlatformRunLockTest {};

TEST_F(PlatformRunOnLuaTest, LuaCallRunsAtTheNextFrameOnceTheScriptsHaveStarted)
{
    start();
    RecordingScriptEngine scripts;
    Global::getSingleton()->setisInitLua(true);
    // The call is queued from another thread, so the empty list below shows that neither that
    // thread nor the queuing itself touches the script engine.
    std::thread([] { PlatformRunOnLua::creatNewRun("backLogin"); }).join();
    EXPECT_TRUE(scripts.calls().empty());
    frame();
    EXPECT_EQ(scripts.calls(), std::vector<std::string>{"callGlobalFunction(backLogin)"});
    frame();
    EXPECT_EQ(scripts.calls().size(), 1u);
}

TEST_F(PlatformRunOnLuaTest, LuaCallWaitsAcrossFramesUntilTheScriptsHaveStarted)
{
    start();
    PlatformRunOnLua::creatNewRun("platformLogin");
    PlatformRunOnLua::creatNewRun("backLogin");
    frame(); // no script engine yet: nothing may call one
    RecordingScriptEngine scripts;
    frame();
    frame(); // an engine, but the scripts are still loading
    EXPECT_TRUE(scripts.calls().empty());

    Probe* other = new Probe(log, "other");
    PlatformRunLock::getSingleton()->addCallFun(kRun, other);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"other"})); // other entries do not wait behind them
    other->release();

    Global::getSingleton()->setisInitLua(true);
    frame();
    // Both calls sat through four frames without being dropped, and they still run in the order in
    // which they were queued.
    EXPECT_EQ(scripts.calls(),
        (std::vector<std::string>{"callGlobalFunction(platformLogin)", "callGlobalFunction(backLogin)"}));
    frame();
    EXPECT_EQ(scripts.calls().size(), 2u);
}
} // namespace
