// The demo's whole road in-process, as the host drives it: the road's driver starts the servers and gives the
// host's flags, then a Java VM, the loaded libqelclient.so and its small C interface (HostRun), frames at 1/60 s
// with drawing on and the player's input by marks, and a second round of the game. Per stage (the frames from
// one mark to the next) and for the whole run it reports the frame time (p50, p99, maximum, the p99 against the
// 16.7 ms budget) and the heap allocations of the process per frame (p99, maximum), counted around the library's
// part of each frame. It fails when the run's p99 passes the budget, when a steady frame allocates more than a
// few blocks, when a step of the road never came, or when the second round of the road's repeated stages allocates more than 1.1 times the first or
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
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr double kBudgetMilliseconds = 1000.0 / 60;
// A steady frame's allocations: the library's own frame makes none; the VM's threads and the game server link's
// may make a few at any frame, which the process-wide count cannot tell apart.
constexpr double kSteadyFrameAllocations = 4;
// The second round may allocate this much more than the first.
constexpr double kSecondRoundRatio = 1.1;
// The mark that ends a round (the return to the main scene) and the stages a round is made of.
constexpr const char* kRoundEnd = "back";
constexpr const char* kRoundStart = "main";
// The road runs this many frames at most, and ends this many after the second round's return.
constexpr int kFrames = 6000;
constexpr int kSettleFrames = 120;
// What a round left is read this many frames after its return to the main scene, once the battle's scene has
// gone and before the next round's input.
constexpr int kReadingDelay = 30;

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

// The road's driver (tests/support/demo_road.py) in serve mode: it prepares a fresh run folder, starts the update
// server and the demo's game server and prints the host's flags for the road, the player's steps among them. The
// servers stay until the driver is told to quit, when it goes. The game server fills the chat store at the login,
// so the rounds' lines replace stored ones rather than adding to them.
class Road {
public:
    explicit Road(const TempDir& dir)
        : m_driver(QEL_SOURCE_DIR, "tests/support/demo_road.py",
                   {"serve", "--run", dir.file("run"), "--resources", QEL_DEMO_RESOURCES, "--server", QEL_DEMO_SERVER,
                    "--datafile", QEL_DATAFILE_TOOL, "--report", QEL_REPORT_TOOL, "--shots", dir.file("shots"),
                    "--frames", std::to_string(kFrames), "--scenario", QEL_SOURCE_DIR "/bench/demo_full_chat.txt",
                    "--scenario", QEL_SOURCE_DIR "/demo/server/scenario.txt"})
    {
    }

    // The host's flags, or none when the driver did not get the servers going.
    std::vector<std::string> flags()
    {
        std::vector<std::string> flags;
        if (!m_driver.running())
            return flags;
        for (std::string line = m_driver.nextLine(kDriverMilliseconds); line != "ready";
             line = m_driver.nextLine(kDriverMilliseconds)) {
            if (line.rfind("flag ", 0) != 0)
                return {};
            flags.push_back(unescape(line.substr(5)));
        }
        return flags;
    }

private:
    static constexpr int kDriverMilliseconds = 60000;

    // The driver writes a line feed inside a flag as "\n".
    static std::string unescape(const std::string& text)
    {
        std::string plain;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                plain += '\n';
                ++i;
            } else {
                plain += text[i];
            }
        }
        return plain;
    }

    PythonChild m_driver;
};

// The second round: the player's input of the first round's main scene, chat and battle again, from the return
// to the main scene on. Its screenshots are left out: the first round's pictures stay as they were.
std::vector<std::string> secondRound(const std::vector<std::string>& flags)
{
    static const char* const kRoundMarks[] = {"main", "chat", "echo", "battle"};
    std::vector<std::string> round;
    for (std::size_t i = 0; i + 1 < flags.size(); ++i) {
        const std::string& flag = flags[i];
        const std::string& value = flags[i + 1];
        if (flag != "--touch" && flag != "--type" && flag != "--delete")
            continue;
        const std::string mark = value.substr(0, value.find('+'));
        if (std::find(std::begin(kRoundMarks), std::end(kRoundMarks), mark) == std::end(kRoundMarks) ||
            value.find('+') == std::string::npos)
            continue;
        round.push_back(flag);
        round.push_back(mark == kRoundStart ? kRoundEnd + value.substr(mark.size()) : value);
        ++i;
    }
    return round;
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
        Road road(dir);
        std::vector<std::string> arguments = road.flags();
        if (arguments.empty()) {
            state.SkipWithError("the road's driver did not start the servers");
            return;
        }
        const std::vector<std::string> again = secondRound(arguments);
        arguments.insert(arguments.end(), again.begin(), again.end());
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
        // The frame at which the last round's leftovers are read, and which round that is.
        int readingFrame = 0;
        RoundEnd* reading = nullptr;
        unsigned long long objects = library.liveObjects();
        int lastFrame = kFrames;
        while (run.frames() < lastFrame) {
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
            stages.back().frames.push_back(frames.size() - 1);
            if (roundStarted)
                roundAllocations += frame.allocations;
            if (reading && run.frames() == readingFrame) {
                reading->luaHeap = library.luaHeapBytes(1);
                reading->objects = library.liveObjects();
                reading->reached = true;
                reading = nullptr;
            }
            for (const std::string& mark : run.marks()) {
                if (mark == kRoundStart && !roundStarted) {
                    roundStarted = true;
                } else if (mark == kRoundEnd && roundStarted && roundsEnded < 2) {
                    RoundEnd& end = g_results.rounds[roundsEnded++];
                    end.allocations = roundAllocations;
                    roundAllocations = 0;
                    reading = &end;
                    readingFrame = run.frames() + kReadingDelay;
                    if (roundsEnded == 2)
                        lastFrame = run.frames() + kSettleFrames;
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
    std::size_t steadyFrames = 0;
    double steadyAllocationsMax = std::nan("");
};

bool steady(const std::vector<Frame>& frames, std::size_t i)
{
    auto quiet = [](const Frame& frame) {
        return !frame.input && !frame.marked && !frame.logged && !frame.objectsChanged;
    };
    return i > 0 && quiet(frames[i]) && quiet(frames[i - 1]);
}

Figures figuresOf(const std::vector<std::size_t>& indices)
{
    std::vector<double> times;
    std::vector<double> allocations;
    Figures figures;
    for (std::size_t i : indices) {
        const Frame& frame = g_results.frames[i];
        times.push_back(frame.milliseconds);
        allocations.push_back(static_cast<double>(frame.allocations));
        if (steady(g_results.frames, i)) {
            ++figures.steadyFrames;
            const double count = static_cast<double>(frame.allocations);
            figures.steadyAllocationsMax =
                std::isnan(figures.steadyAllocationsMax) ? count : std::max(figures.steadyAllocationsMax, count);
        }
    }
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
    std::printf("%-14s %6zu %8.2f %8.2f %8.2f %8.2f %10.0f %10.0f %6zu %10.0f\n", name.c_str(), frames, figures.p50,
                figures.p99, figures.max, figures.p99 / kBudgetMilliseconds, figures.allocationsP99,
                figures.allocationsMax, figures.steadyFrames, figures.steadyAllocationsMax);
}
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const std::string benchmark = "BM_DemoRoad/iterations:1";
        if (!g_results.ran)
            return;
        std::printf("%-14s %6s %8s %8s %8s %8s %10s %10s %6s %10s\n", "stage", "frames", "p50 ms", "p99 ms", "max ms",
                    "p99/16.7", "allocs p99", "allocs max", "steady", "steady max");
        std::vector<std::size_t> all;
        // The frames from the first mark on. Before it, the start-up road's downloads and unpacking run on
        // threads of their own through every frame, so no frame of it is steady.
        std::vector<std::size_t> game;
        for (const Stage& stage : g_results.stages) {
            if (stage.frames.empty())
                continue;
            printFigures(stage.name, stage.frames.size(), figuresOf(stage.frames));
            all.insert(all.end(), stage.frames.begin(), stage.frames.end());
            if (&stage != &g_results.stages.front())
                game.insert(game.end(), stage.frames.begin(), stage.frames.end());
        }
        const Figures whole = figuresOf(all);
        printFigures("whole run", all.size(), whole);
        const Figures afterStartUp = figuresOf(game);
        printFigures("after start-up", game.size(), afterStartUp);
        for (const std::string& line : g_results.missed)
            std::printf("the road's step %s\n", line.c_str());
        reporter.checkAtMost("the road's steps that never came", benchmark,
                             static_cast<double>(g_results.missed.size()), 0);

        reporter.checkAtMost("whole run's p99 frame time against the 16.7 ms budget", benchmark,
                             whole.p99 / kBudgetMilliseconds, 1);
        reporter.checkAtMost("allocations of a steady frame after start-up (maximum)", benchmark,
                             afterStartUp.steadyAllocationsMax, kSteadyFrameAllocations);
        const RoundEnd& first = g_results.rounds[0];
        const RoundEnd& second = g_results.rounds[1];
        // Without both rounds the comparison below has nothing to compare, so the missing round fails on its own.
        reporter.checkAtMost("rounds of the game the road did not finish", benchmark,
                             static_cast<double>(!first.reached) + static_cast<double>(!second.reached), 0);
        if (!second.reached)
            return;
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
