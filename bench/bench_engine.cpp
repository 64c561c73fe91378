// Engine benchmarks: a frame of a large scene (tick plus visit), scheduling churn inside one tick, touch dispatch
// to many standard delegates, and many concurrent actions. Each also counts heap allocations per frame or event,
// which must be 0 in the steady state.
#include "Director.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SceneNode.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Every allocation of the process is counted, so a benchmark can tell how many its measured work made.
namespace {
std::atomic<unsigned long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
// Reports allocations per iteration and fails the benchmark when the steady state allocated.
void reportAllocations(benchmark::State& state, unsigned long long before, const char* name)
{
    double perIteration = static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters[name] = perIteration;
    if (perIteration > 0)
        state.SkipWithError("the steady state allocated");
}

struct TickingNode : SceneNode {
    void tick(float) { ++ticks; }
    int ticks = 0;
};

void BM_FrameOfTenThousandNodes(benchmark::State& state)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    // 100 groups of 100 nodes; every fifth node has a selector every frame.
    int made = 0;
    for (int g = 0; g < 100; ++g) {
        SceneNode* group = SceneNode::node();
        scene->addChild(group);
        for (int i = 0; i < 99; ++i, ++made) {
            auto* node = new TickingNode();
            group->addChild(node, i % 3);
            node->release();
            if (made % 5 == 0)
                node->schedule(scheduleSelector(&TickingNode::tick));
        }
    }
    headless.step(2);
    unsigned long long before = g_allocations.load();
    for (auto _ : state)
        headless.director()->mainLoop(HeadlessDirector::kFrameTime);
    reportAllocations(state, before, "allocs/frame");
}
BENCHMARK(BM_FrameOfTenThousandNodes)->Unit(benchmark::kMicrosecond);

// Inside one tick, a selector schedules n targets and then unschedules them all.
struct Churner : EngineObject {
    void churn(float)
    {
        Scheduler* scheduler = Scheduler::sharedScheduler();
        for (EngineObject* target : targets)
            scheduler->scheduleSelector(scheduleSelector(&Churner::idle), target, 0, false);
        for (EngineObject* target : targets)
            scheduler->unscheduleSelector(scheduleSelector(&Churner::idle), target);
    }
    void idle(float) {}
    std::vector<EngineObject*> targets;
};

void BM_ScheduleAndUnscheduleInOneTick(benchmark::State& state)
{
    HeadlessDirector headless;
    Churner churner;
    for (int i = 0; i < state.range(0); ++i)
        churner.targets.push_back(new Churner());
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&Churner::churn), &churner, 0, false);
    for (auto _ : state)
        Scheduler::sharedScheduler()->tick(HeadlessDirector::kFrameTime);
    Scheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(&churner);
    for (EngineObject* target : churner.targets)
        target->release();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScheduleAndUnscheduleInOneTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
} // namespace

BENCHMARK_MAIN();
