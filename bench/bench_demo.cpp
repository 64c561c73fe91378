// The demo's whole road in-process, as the host drives it: a Java VM, the loaded libqelclient.so and its small C
// interface (HostRun), frames at 1/60 s with drawing on and the road's input by marks. Per stage (the frames from
// one mark to the next) and for the whole run it reports the frame time (p50, p99, maximum, the p99 against the
// 16.7 ms budget) and the heap allocations of the process per frame (p99, maximum), counted around the library's
// part of each frame. It fails when the run's p99 passes the budget, when a steady frame allocates more than a
// few blocks, or when the second round of the road's repeated stages allocates more than 1.1 times the first or
// leaves more Lua heap (after a full collection) or more live engine objects than the first left.
#include "AllocationCounter.h"
#include "HostOptions.h"
#include "HostRun.h"
#include "PythonChild.h"
#include "RecordingReporter.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr double kBudgetMilliseconds = 1000.0 / 60;
// A steady frame's allocations: a scene's own timers may make one, and the VM's and the system's threads may
// make one at any frame, which the process-wide count cannot tell apart.
constexpr double kSteadyFrameAllocations = 4;
// The second round may allocate this much more than the first.
constexpr double kSecondRoundRatio = 1.1;
// The mark that ends a round (the return to the main scene) and the stages a round is made of.
constexpr const char* kRoundEnd = "back";
constexpr const char* kRoundStart = "main";
// The road runs this many frames at most.
constexpr int kFrames = 3600;

struct Frame {
    double milliseconds = 0;
    unsigned long long allocations = 0;
    // What happened in it: input before it, marks or other lines the library logged (script loads, messages),
    // engine objects made or destroyed (a scene changing, a message's widgets). A frame with none of these, after
    // a frame with none, is steady.
    bool input = false;
    bool marked = false;
    bool logged = false;
    bool objectsChanged = false;
    std::size_t stage = 0;
};

struct Stage {
    std::string name;
    std::vector<std::size_t> frames;
};

// What a round left: the Lua heap after a full collection and the live engine objects.
struct RoundEnd {
    long long luaHeap = -1;
    unsigned long long objects = 0;
    unsigned long long allocations = 0;
    bool reached = false;
};

struct Results {
    std::vector<Frame> frames;
    std::vector<Stage> stages;
    RoundEnd rounds[2];
    std::vector<std::string> missed;
    bool ran = false;
};

Results g_results;

// Times and counts the library's part of each frame; it allocates nothing itself, so the count is the frame's.
class Measure : public HostRun::StepObserver {
public:
    explicit Measure(std::vector<Frame>& frames) : m_frames(frames) {}

    void beforeStep(int) override
    {
        m_allocations = AllocationCounter::total();
        m_start = std::chrono::steady_clock::now();
    }
    void afterStep(int) override
    {
        const auto end = std::chrono::steady_clock::now();
        Frame frame;
        frame.allocations = AllocationCounter::total() - m_allocations;
        frame.milliseconds = std::chrono::duration<double, std::milli>(end - m_start).count();
        m_frames.push_back(frame);
    }

private:
    std::vector<Frame>& m_frames;
    unsigned long long m_allocations = 0;
    std::chrono::steady_clock::time_point m_start;
};

// How long the driver may take to prepare the run folder and start its servers.
constexpr int kServeTimeoutMs = 60000;

// The road as `make demo` runs it: tests/support/demo_road.py serve prepares a fresh run folder, starts the update
// server and the demo's game server and hands over the host's flags (the road's, and the player's steps by their
// marks for two rounds); the servers stay while `servers` lives. Empty when the driver did not get that far.
std::vector<std::string> roadArguments(const TempDir& dir, std::unique_ptr<PythonChild>& servers)
{
    servers = std::make_unique<PythonChild>(
        QEL_SOURCE_DIR, "tests/support/demo_road.py",
        std::vector<std::string>{"serve", "--run", dir.file("run"), "--resources", QEL_DEMO_RESOURCES, "--server",
                                 QEL_DEMO_SERVER, "--datafile", QEL_DATAFILE_TOOL, "--report", QEL_REPORT_TOOL,
                                 "--shots", dir.file("shots"), "--rounds", "2", "--frames", std::to_string(kFrames)});
    std::vector<std::string> arguments;
    for (std::string line = servers->nextLine(kServeTimeoutMs); line != "ready";
         line = servers->nextLine(kServeTimeoutMs)) {
        if (line.rfind("flag ", 0) != 0)
            return {};
        // A line feed in a flag comes as "\\n".
        std::string flag = line.substr(5);
        for (std::size_t at = flag.find("\\n"); at != std::string::npos; at = flag.find("\\n", at + 1))
            flag.replace(at, 2, "\n");
        arguments.push_back(flag);
    }
    return arguments;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

// A stage's name as the table shows it: its mark, numbered from its second visit on.
std::string stageName(const std::vector<Stage>& stages, const std::string& mark)
{
    int visits = 1;
    for (const Stage& stage : stages)
        if (stage.name == mark || stage.name.rfind(mark + " (", 0) == 0)
            ++visits;
    return visits == 1 ? mark : mark + " (" + std::to_string(visits) + ")";
}

void BM_DemoRoad(benchmark::State& state)
{
    for (auto _ : state) {
        if (g_results.ran) {
            state.SkipWithError("the road runs once a process: a process holds one Java VM");
            return;
        }
        g_results.ran = true;
        TempDir dir;
        std::unique_ptr<PythonChild> servers;
        std::vector<std::string> arguments = roadArguments(dir, servers);
        if (arguments.empty()) {
            state.SkipWithError("the demo's servers did not start");
            return;
        }
        arguments.insert(arguments.begin(), "bench_demo");
        std::vector<const char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        HostOptions options;
        if (!options.parse(static_cast<int>(argv.size()), argv.data())) {
            state.SkipWithError(options.error().c_str());
            return;
        }
        unsigned long long lines = 0;
        HostRun run(options, [&lines](const std::string&) { ++lines; });
        // Interpreted Java with one collector thread: the VM's compiler threads would allocate into the count
        // at any frame.
        if (!run.start({"-Xint", "-XX:+UseSerialGC"})) {
            state.SkipWithError("the road did not start");
            return;
        }
        std::vector<Frame>& frames = g_results.frames;
        std::vector<Stage>& stages = g_results.stages;
        frames.reserve(kFrames);
        stages.push_back({"start-up", {}});
        Measure measure(frames);
        run.setObserver(&measure);
        int roundsEnded = 0;
        bool roundStarted = false;
        unsigned long long roundAllocations = 0;
        const LoadedLibrary& library = run.library();
        auto endRound = [&](RoundEnd& end) {
            end.luaHeap = library.luaHeapBytes(1);
            end.objects = library.liveObjects();
            end.allocations = roundAllocations;
            end.reached = true;
            roundAllocations = 0;
        };
        unsigned long long objects = library.liveObjects();
        while (true) {
            const unsigned long long linesBefore = lines;
            if (!run.frame())
                break;
            Frame& frame = frames.back();
            frame.input = run.hadInput();
            frame.marked = !run.marks().empty();
            frame.logged = lines != linesBefore;
            const unsigned long long objectsNow = library.liveObjects();
            frame.objectsChanged = objectsNow != objects;
            objects = objectsNow;
            frame.stage = stages.size() - 1;
            stages.back().frames.push_back(frames.size() - 1);
            if (roundStarted)
                roundAllocations += frame.allocations;
            for (const std::string& mark : run.marks()) {
                if (mark == kRoundStart && !roundStarted) {
                    // Both rounds start from a fully collected heap.
                    library.luaHeapBytes(1);
                    roundStarted = true;
                } else if (mark == kRoundEnd && roundStarted && roundsEnded < 2) {
                    endRound(g_results.rounds[roundsEnded++]);
                }
                stages.push_back({stageName(stages, mark), {}});
            }
        }
        g_results.missed = run.schedule().missed(run.frames());
        state.counters["frames"] = static_cast<double>(frames.size());
    }
}
BENCHMARK(BM_DemoRoad)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Figures {
    double p50 = std::nan("");
    double p99 = std::nan("");
    double max = std::nan("");
    double allocationsP99 = std::nan("");
    double allocationsMax = std::nan("");
};

Figures figuresOf(const std::vector<std::size_t>& indices)
{
    std::vector<double> times;
    std::vector<double> allocations;
    for (std::size_t i : indices) {
        times.push_back(g_results.frames[i].milliseconds);
        allocations.push_back(static_cast<double>(g_results.frames[i].allocations));
    }
    Figures figures;
    if (indices.empty())
        return figures;
    figures.p50 = percentile(times, 0.5);
    figures.p99 = percentile(times, 0.99);
    figures.max = *std::max_element(times.begin(), times.end());
    figures.allocationsP99 = percentile(allocations, 0.99);
    figures.allocationsMax = *std::max_element(allocations.begin(), allocations.end());
    return figures;
}

void printFigures(const std::string& name, std::size_t frames, const Figures& figures)
{
    std::printf("%-14s %6zu %8.2f %8.2f %8.2f %7.2f %9.0f %9.0f\n", name.c_str(), frames, figures.p50, figures.p99,
                figures.max, figures.p99 / kBudgetMilliseconds, figures.allocationsP99, figures.allocationsMax);
}

bool steady(const std::vector<Frame>& frames, std::size_t i)
{
    auto quiet = [](const Frame& frame) {
        return !frame.input && !frame.marked && !frame.logged && !frame.objectsChanged;
    };
    return i > 0 && quiet(frames[i]) && quiet(frames[i - 1]);
}
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const std::string benchmark = "BM_DemoRoad/iterations:1";
        if (!g_results.ran)
            return;
        std::printf("%-14s %6s %8s %8s %8s %7s %9s %9s\n", "stage", "frames", "p50 ms", "p99 ms", "max ms",
                    "p99/16.7", "allocs p99", "allocs max");
        std::vector<std::size_t> all;
        std::vector<std::size_t> steadyFrames;
        for (const Stage& stage : g_results.stages) {
            if (stage.frames.empty())
                continue;
            printFigures(stage.name, stage.frames.size(), figuresOf(stage.frames));
            all.insert(all.end(), stage.frames.begin(), stage.frames.end());
        }
        for (std::size_t i = 0; i < g_results.frames.size(); ++i)
            if (steady(g_results.frames, i))
                steadyFrames.push_back(i);
        const Figures whole = figuresOf(all);
        printFigures("whole run", all.size(), whole);
        const Figures quiet = figuresOf(steadyFrames);
        printFigures("steady frames", steadyFrames.size(), quiet);
        for (const std::string& line : g_results.missed)
            std::printf("the road's step %s\n", line.c_str());
        reporter.checkAtMost("the road's steps that never came", benchmark,
                             static_cast<double>(g_results.missed.size()), 0);

        reporter.checkAtMost("whole run's p99 frame time against the 16.7 ms budget", benchmark,
                             whole.p99 / kBudgetMilliseconds, 1);
        reporter.checkAtMost("allocations of a steady frame (maximum)", benchmark, quiet.allocationsMax,
                             kSteadyFrameAllocations);
        const RoundEnd& first = g_results.rounds[0];
        const RoundEnd& second = g_results.rounds[1];
        if (!second.reached) {
            std::printf("second round: not measured, the road ran %s\n",
                        first.reached ? "one round" : "no round (no \"mark main\" then \"mark back\")");
            return;
        }
        std::printf("rounds: allocations %llu then %llu, Lua heap %lld then %lld bytes, %llu then %llu objects\n",
                    first.allocations, second.allocations, first.luaHeap, second.luaHeap, first.objects,
                    second.objects);
        reporter.checkAtMost("second round's allocations against the first's", benchmark,
                             static_cast<double>(second.allocations) / static_cast<double>(first.allocations),
                             kSecondRoundRatio);
        reporter.checkAtMost("Lua heap the second round left above the first's (bytes)", benchmark,
                             static_cast<double>(second.luaHeap - first.luaHeap), 0);
        reporter.checkAtMost("live engine objects the second round left above the first's", benchmark,
                             static_cast<double>(second.objects) - static_cast<double>(first.objects), 0);
    });
}
