// The locked shared instance: threads racing to the first use make one instance; the mutex guards more.
#include "SharedInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Eight threads wait on a flag and then call get() together, and the counters in Service show how
// many objects that race constructs and how many purge() destroys. The second test has the threads
// append to one Queue while holding the mutex the shared instance exposes. Both join their threads
// before checking anything and purge at the end.
struct Service {
    static inline std::atomic<int> made{0};
    static inline std::atomic<int> died{0};
    Service() { ++made; }
    ~Service() { ++died; }
    int value = 7;
};

struct Queue {
    static std::atomic<Queue*> _singleton;
    std::vector<int> entries;
};
std::atomic<Queue*> Queue::_singleton{nullptr};
using SharedQueue = LockedSharedInstance<Queue, SharedInstancePolicy<Queue>, &Queue::_singleton>;

constexpr int kThreads = 8;
} // namespace

TEST(LockedSharedInstanceTest, ThreadsRacingToTheFirstUseShareOneInstance)
{
    using Shared = LockedSharedInstance<Service>;
    std::atomic<bool> go{false};
    std::vector<Service*> seen(kThreads, nullptr);
    std::vector<int> values(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Threads start one by one; spinning here holds the early ones back so that their
            // first get() calls overlap.
            while (!go.load())
                std::this_thread::yield();
            // Each thread writes only its own element of the presized vectors, so these writes
            // need no lock.
            seen[i] = Shared::get();
            values[i] = seen[i]->value;
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(Service::made.load(), 1);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], Shared::peek());
        EXPECT_EQ(values[i], 7);
    }

    Shared::purge();
    EXPECT_EQ(Service::died.load(), 1);
    EXPECT_EQ(Shared::peek(), nullptr);
    EXPECT_NE(Shared::get(), nullptr);
    EXPECT_EQ(Service::made.load(), 2);
    Shared::purge();
}

TEST(LockedSharedInstanceTest, ItsMutexGuardsTheInstanceMadeInTheSameHold)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([i] {
            for (int n = 0; n < 100; ++n) {
                // One hold covers both the lookup and the append, because a vector cannot take
                // concurrent push_back calls. The total must be 8 * 100 = 800.
                std::lock_guard<std::mutex> lock(SharedQueue::mutex());
                SharedQueue::getLocked()->entries.push_back(i);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(Queue::_singleton.load(), nullptr);
    EXPECT_EQ(SharedQueue::get()->entries.size(), static_cast<size_t>(kThreads * 100));
    SharedQueue::purge();
    EXPECT_EQ(Queue::_singleton.load(), nullptr);
}
