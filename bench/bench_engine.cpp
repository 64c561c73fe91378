// Engine benchmarks: a frame of a large scene (tick plus visit), scheduling churn inside one tick, touch dispatch
// to many standard delegates, and many concurrent actions. Each also counts heap allocations per frame, tick or
// event, which must be 0 in the steady state.
#include "AllocationCounter.h"
#include "Director.h"
#include "GLView.h"
#include "HeadlessDirector.h"
#include "Layer.h"
#include "RecordingReporter.h"
#include "MoveBy.h"
#include "RepeatForever.h"
#include "RotateBy.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SceneNode.h"
#include "Sequence.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
// Reports the heap allocations per iteration, checked after the run.
void reportAllocations(benchmark::State& state, unsigned long long before)
{
    state.counters["allocs/iteration"] =
        static_cast<double>(AllocationCounter::total() - before) / static_cast<double>(state.iterations());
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
    unsigned long long before = AllocationCounter::total();
    for (auto _ : state)
        headless.director()->mainLoop(HeadlessDirector::kFrameTime);
    reportAllocations(state, before);
}
BENCHMARK(BM_FrameOfTenThousandNodes)->Unit(benchmark::kMicrosecond);

// Inside one tick, a selector schedules n targets and then unschedules them all. Each target costs at most
// 3 heap allocations (its entry, the entry's index node and its timer list).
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
    // The first tick grows the scheduler's lists to their working size.
    Scheduler::sharedScheduler()->tick(HeadlessDirector::kFrameTime);
    unsigned long long before = AllocationCounter::total();
    for (auto _ : state)
        Scheduler::sharedScheduler()->tick(HeadlessDirector::kFrameTime);
    state.counters["allocs/target"] = static_cast<double>(AllocationCounter::total() - before) /
                                      (static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)));
    Scheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(&churner);
    for (EngineObject* target : churner.targets)
        target->release();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScheduleAndUnscheduleInOneTick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
// A standard delegate that refreshes itself when drawn, as the widgets do, and leaves the touch for the others.
struct ListeningLayer : Layer {
    void registerWithTouchDispatcher() override
    {
        Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, -128);
    }
    void visit() override
    {
        Director::sharedDirector()->getTouchDispatcher()->refreshStandardDelegate(this);
        Layer::visit();
    }
    void ccTouchesMoved(TouchSet* touches, TouchEvent*) override { moves += touches->count(); }
    unsigned moves = 0;
};

void BM_TouchMoveToFiveHundredDelegates(benchmark::State& state)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    std::vector<ListeningLayer*> layers;
    for (int i = 0; i < 500; ++i) {
        auto* layer = new ListeningLayer();
        layer->setIsTouchEnabled(true);
        scene->addChild(layer);
        layer->release();
        layers.push_back(layer);
    }
    headless.touchBegan(Point(10, 10));
    headless.step(2);
    // Two moves grow the view's double-buffered input queue to its working size.
    float y = 10;
    headless.touchMoved(Point(11, y));
    headless.step();
    headless.touchMoved(Point(12, y));
    headless.step();
    unsigned long long before = AllocationCounter::total();
    for (auto _ : state) {
        y = y > 300 ? 10 : y + 1;
        headless.touchMoved(Point(11, y));
        headless.step();
    }
    reportAllocations(state, before);
    if (layers.front()->moves != layers.back()->moves || layers.back()->moves == 0)
        state.SkipWithError("not every delegate saw every move");
}
BENCHMARK(BM_TouchMoveToFiveHundredDelegates)->Unit(benchmark::kMicrosecond);

void BM_FiveThousandConcurrentActions(benchmark::State& state)
{
    HeadlessDirector headless;
    Scene* scene = headless.runScene();
    // 2,500 nodes, each with an endless bob (a sequence of two moves) and an endless turn.
    for (int i = 0; i < 2500; ++i) {
        SceneNode* node = SceneNode::node();
        scene->addChild(node);
        auto* up = MoveBy::create(0.5f, Point(0, 10));
        node->runAction(RepeatForever::create(Sequence::create({up, up->reverse()})));
        node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    }
    headless.step(2);
    unsigned long long before = AllocationCounter::total();
    for (auto _ : state)
        headless.step();
    reportAllocations(state, before);
}
BENCHMARK(BM_FiveThousandConcurrentActions)->Unit(benchmark::kMicrosecond);
const char* const kSteadyStates[] = {"BM_FrameOfTenThousandNodes", "BM_TouchMoveToFiveHundredDelegates",
                                     "BM_FiveThousandConcurrentActions"};
const char* const kChurns[] = {"BM_ScheduleAndUnscheduleInOneTick/1000", "BM_ScheduleAndUnscheduleInOneTick/10000"};
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        for (const char* benchmark : kSteadyStates) {
            const std::string label = std::string(benchmark) + " allocations per iteration";
            reporter.checkAtMost(label.c_str(), benchmark, reporter.counter(benchmark, "allocs/iteration"), 0);
        }
        for (const char* benchmark : kChurns) {
            const std::string label = std::string(benchmark) + " allocations per target";
            reporter.checkAtMost(label.c_str(), benchmark, reporter.counter(benchmark, "allocs/target"), 3);
        }
    });
}
