// Entries queued from Java threads, as the Android callbacks queue them.
#include "PlatformRunLock.h"

#include "JavaBridge.h"
#include "Scheduler.h"
#include "TestJvm.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
// Queues entries from four Java threads through a native method and checks that one tick on the
// main thread runs them all, each thread's in its own order. The entries report into the static
// list, which needs no lock because it is touched on the main thread alone.
struct Entry : EngineObject {
    Entry(int thread, int call) : thread(thread), call(call) {}
    void run()
    {
        runs.push_back({thread, call});
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
    }
    int thread;
    int call;
    static std::vector<std::pair<int, int>> runs;
    static std::thread::id mainThread;
};
std::vector<std::pair<int, int>> Entry::runs;
std::thread::id Entry::mainThread;

// The test-only native entry the Java threads call.
void JNICALL queueFromJava(JNIEnv*, jclass, jint thread, jint call)
{
    PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&Entry::run), new Entry(thread, call));
}

TEST(PlatformRunLockJvmTest, EntriesQueuedFromFourJavaThreadsRunOnTheMainThreadInEachThreadsOrder)
{
    Entry::mainThread = std::this_thread::get_id();
    PlatformRunLock::getSingleton()->init();
    EXPECT_EQ(TestJvm::callFromJavaThreads(&queueFromJava, 4, 1000), 0);
    EXPECT_TRUE(Entry::runs.empty()); // nothing runs on the Java threads

    Scheduler::sharedScheduler()->tick(1.0f / 60);
    ASSERT_EQ(Entry::runs.size(), 4000u);
    // Holds the call number due from each thread. The threads may interleave freely, but each
    // one's calls must read 0, 1, 2 and so on up to 999.
    std::vector<int> next(4, 0);
    for (const std::pair<int, int>& run : Entry::runs)
        EXPECT_EQ(run.second, next[run.first]++);
    EXPECT_TRUE(TestJvm::jniWarnings().empty());
}
} // namespace
