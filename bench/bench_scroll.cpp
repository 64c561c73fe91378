// Scroll box benchmarks: frames of a box of 200 buttons while inertia carries it, with culling on, against the
// same box at rest in the same run. Time per frame and per child; a steady frame must allocate nothing, and an
// inertia frame may take at most 1.5 times a resting one (the best rounds of the two, taken in turn).
#include "AllocationCounter.h"
#include "BestTimes.h"
#include "Director.h"
#include "HeadlessDirector.h"
#include "RecordingReporter.h"
#include "Scene.h"
#include "SoftwareRenderer.h"
#include "TQButton.h"
#include "TQScrollBox.h"
#include "TempResourceRoots.h"

#include <benchmark/benchmark.h>

using namespace TQEngine;

namespace {
constexpr int kButtons = 200;
constexpr float kRowHeight = 40;
// Frames between two flings, while the speed is still above 1; the flings alternate in direction, so the box
// swings about its middle and never reaches an end (where the bounce-back would start a new animation).
constexpr int kFramesPerFling = 30;
constexpr float kFlingSpeed = 40;

// A box that can be set coasting without a touch.
struct CoastingBox : TQScrollBox {
    void fling(float speed)
    {
        m_velocity = Point(0, speed);
        schedule(scheduleSelector(&TQScrollBox::deaccelerateScrolling));
    }
    // At rest where it is, without the settling move a stop by the inertia step itself would start.
    void stop()
    {
        m_velocity = Point(0, 0);
        unschedule(scheduleSelector(&TQScrollBox::deaccelerateScrolling));
    }
};

// A drawn 320x300 box holding a column of 200 picture buttons, scrolled to its middle.
struct ScrollScene {
    ScrollScene()
    {
        roots.writePng("img/row.png", 64, 16, [](int x, int) { return 0x3050a0ffu + (static_cast<uint32_t>(x) << 16); });
        SoftwareRenderer::shared()->attachToDirector();
        Scene* scene = headless.runScene();
        box = new CoastingBox();
        box->autorelease();
        box->initWithWidthHeight(320, 300);
        box->setPosition(Point(100, 40));
        scene->addChild(box);
        for (int i = 0; i < kButtons; ++i) {
            TQButton* button = TQButton::button();
            button->setBackgroundImage("img/row.png");
            button->setContentSize(Size(300, 36));
            button->setTouchForce(false);
            // Rows hang down from the top of the view.
            button->setPosition(Point(10, 300 - kRowHeight * static_cast<float>(i + 1)));
            box->addChild(button);
        }
        box->setContentSize(Size(320, kRowHeight * kButtons));
        box->setOffset(Point(0, kRowHeight * kButtons / 2), false);
        headless.step(30);
    }
    ~ScrollScene() { SoftwareRenderer::purgeShared(); }

    void frame() { headless.director()->mainLoop(HeadlessDirector::kFrameTime); }

    TempResourceRoots roots;
    HeadlessDirector headless;
    CoastingBox* box = nullptr;
};

// Seconds per child of the box, shown with an SI prefix.
benchmark::Counter perChild(const benchmark::State& state)
{
    return benchmark::Counter(static_cast<double>(kButtons) * static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void reportAllocations(benchmark::State& state, unsigned long long before)
{
    state.counters["allocs/frame"] =
        static_cast<double>(AllocationCounter::total() - before) / static_cast<double>(state.iterations());
}

void BM_ScrollBoxInertia(benchmark::State& state)
{
    ScrollScene scroll;
    // One fling first, so the inertia selector exists before counting starts.
    scroll.box->fling(kFlingSpeed);
    scroll.frame();
    int frames = 0;
    float direction = -1;
    unsigned long long before = AllocationCounter::total();
    for (auto _ : state) {
        if (++frames == kFramesPerFling) {
            frames = 0;
            scroll.box->fling(direction * kFlingSpeed);
            direction = -direction;
        }
        scroll.frame();
    }
    reportAllocations(state, before);
    state.counters["time_per_child"] = perChild(state);
}
BENCHMARK(BM_ScrollBoxInertia)->Unit(benchmark::kMicrosecond);

void BM_ScrollBoxAtRest(benchmark::State& state)
{
    ScrollScene scroll;
    unsigned long long before = AllocationCounter::total();
    for (auto _ : state)
        scroll.frame();
    reportAllocations(state, before);
    state.counters["time_per_child"] = perChild(state);
}
BENCHMARK(BM_ScrollBoxAtRest)->Unit(benchmark::kMicrosecond);

// One box, round after round: a fling and its frames, then as many frames with the box stopped.
void BM_ScrollBoxInertiaAgainstRest(benchmark::State& state)
{
    enum { Inertia, Rest };
    ScrollScene scroll;
    BestTimes best(2);
    float direction = 1;
    for (auto _ : state) {
        scroll.box->fling(direction * kFlingSpeed);
        direction = -direction;
        const float before = scroll.box->getOffset().y;
        best.time(Inertia, [&] {
            for (int i = 0; i < kFramesPerFling; ++i)
                scroll.frame();
        });
        scroll.box->stop();
        const float stopped = scroll.box->getOffset().y;
        best.time(Rest, [&] {
            for (int i = 0; i < kFramesPerFling; ++i)
                scroll.frame();
        });
        if (stopped == before || scroll.box->getOffset().y != stopped) {
            state.SkipWithError("the box did not coast, or moved at rest");
            break;
        }
    }
    state.counters["inertia_us"] = best.best(Inertia) * 1e6 / kFramesPerFling;
    state.counters["rest_us"] = best.best(Rest) * 1e6 / kFramesPerFling;
    state.counters["inertia/rest"] = best.ratio(Inertia, Rest);
}
BENCHMARK(BM_ScrollBoxInertiaAgainstRest)->Iterations(200)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const std::string inertia = "BM_ScrollBoxInertia";
        const std::string rest = "BM_ScrollBoxAtRest";
        const std::string inTurn = "BM_ScrollBoxInertiaAgainstRest/iterations:200";
        reporter.checkAtMost("inertia frame / resting frame", inTurn, reporter.counter(inTurn, "inertia/rest"), 1.5);
        reporter.checkAtMost("allocations per inertia frame", inertia, reporter.counter(inertia, "allocs/frame"), 0);
        reporter.checkAtMost("allocations per resting frame", rest, reporter.counter(rest, "allocs/frame"), 0);
    });
}
