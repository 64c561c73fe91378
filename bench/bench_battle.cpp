// Whole battles and report replays over the built demo resources. A long synthetic report (30 bouts, 10 fighters,
// skill effects of two hits, damage of many digits), built with the report tool's encoder, plays to its end at the
// fixed 1/60 s step, once without pixels and once with the software renderer drawing: the figure is simulated
// seconds per second of the thread's CPU time (at least 20 without pixels), with the worst frame of each. Reports
// of 1,000 and 10,000 acts are replayed into a scene: the time per act must not grow with the report's length.
#include "BattleMessageProcessor.h"
#include "BattleReportText.h"
#include "BattleScene.h"
#include "BattleStage.h"
#include "BestTimes.h"
#include "FrameCapture.h"
#include "PathResolver.h"
#include "RecordingReporter.h"
#include "RecordingScriptEngine.h"
#include "StaticTable.h"
#include "TQPath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kSessions = 5;
constexpr int kBoutsPerSession = 6;
constexpr int kFighters = 2 * kSessions;
// A battle that has not ended after this much simulated time has stalled.
constexpr double kLongestBattleSeconds = 600;

std::string line(const std::string& text) { return text + "\n"; }

// One act of the readable form: session, bout, attack code, type, side, slot, one skill or none, the life changes.
std::string act(int session, int bout, int code, int type, int side, int slot, const std::vector<int>& changes = {},
                int skill = 0)
{
    std::string text = "6004 i32 1 i32 " + std::to_string(session) + " i32 " + std::to_string(bout) + " u8 " +
                       std::to_string(code) + " u16 " + std::to_string(type) + " u16 " + std::to_string(side) +
                       " u16 " + std::to_string(slot);
    text += skill ? " i32 1 i32 " + std::to_string(skill) + " i32 1" : std::string(" i32 0");
    text += " i32 0 i32 " + std::to_string(changes.size());
    for (int change : changes)
        text += " i32 " + std::to_string(change);
    return line(text + " u16 " + std::string(changes.empty() ? "0" : "1"));
}

// Five pets of the demo on the left, five of its monsters on the right, each with a life of many digits.
std::string fighters()
{
    std::string text = "6002 i32 " + std::to_string(kFighters);
    for (int i = 0; i < kFighters; ++i) {
        const int side = i % 2;
        const int slot = i / 2;
        const int templateId = side == 0 ? 1001 + slot % 4 : 2001 + slot % 4;
        text += " u8 " + std::to_string(side) + " u32 " + std::to_string(templateId) +
                " u32 0 u32 99999999 u32 99999999 u32 0 u8 30 u16 " + std::to_string(side) + " u16 " +
                std::to_string(slot) + " str \"F" + std::to_string(i) + "\" u32 0 u32 0 u32 0 u32 0 u32 3 u32 1 i32 0";
    }
    for (int i = 0; i < kFighters; ++i)
        text += " i32 0";
    return line(text);
}

// The long battle: in each session a new fighter of each side joins, they trade a two-hit skill and a plain
// attack for six bouts, and both fall; the last session ends the battle.
std::string longBattle()
{
    std::string text = line("6001 u16 0 u8 20 u32 0 u32 0 str \"Left\" str \"Right\" u32 1 u32 1 u32 0 u32 1 u32 5000 u32 4000");
    text += fighters();
    for (int session = 1; session <= kSessions; ++session) {
        const int slot = session - 1;
        text += act(session, 1, 0, 1, 0, slot) + act(session, 1, 0, 1, 1, slot);
        for (int bout = 2; bout <= kBoutsPerSession + 1; ++bout) {
            text += act(session, bout, 71, 7, 0, slot, {}, 3001);
            text += act(session, bout, 0, 8, 1, slot, {-1234567, -89012, -3456, 789});
            text += act(session, bout, 1, 7, 1, slot);
            text += act(session, bout, 0, 8, 0, slot, {-765432, -10987, 654});
        }
        text += act(session, kBoutsPerSession + 1, 0, 10, 1, slot) + act(session, kBoutsPerSession + 1, 0, 10, 0, slot);
    }
    text += act(kSessions, kBoutsPerSession + 1, 0, 13, 0, 0);
    return text + line("6005 u16 1 u32 100");
}

// A report of a begin record and the number of attacks, 500 to a 6004 message.
std::string queuedActs(int acts)
{
    std::string text = line("6001 u16 0 u8 20 u32 0 u32 0 str \"L\" str \"R\" u32 0 u32 0 u32 0 u32 1 u32 1 u32 1");
    for (int first = 0; first < acts; first += 500) {
        const int count = std::min(500, acts - first);
        std::string message = "6004 i32 " + std::to_string(count);
        for (int i = first; i < first + count; ++i)
            message += " i32 1 i32 " + std::to_string(i + 1) + " u8 1 u16 7 u16 " + std::to_string(i % 2) +
                       " u16 0 i32 1 i32 3001 i32 1 i32 0 i32 2 i32 -" + std::to_string(100 + i % 900) + " i32 -7 u16 1";
        text += line(message);
    }
    return text;
}

std::vector<unsigned char> encode(const std::string& text)
{
    std::vector<unsigned char> bytes;
    std::string error;
    if (!BattleReportText::toReport(text, bytes, error)) {
        std::fprintf(stderr, "synthetic report refused: %s\n", error.c_str());
        std::abort();
    }
    return bytes;
}

// The battle's world: the test window at content scale 2 over the built demo resources, a temporary store, the
// background loader loading what each frame asked for, and a recording script engine that closes every plot
// dialogue at once, as the dialogue window's script does.
struct DemoWorld {
    DemoWorld() : stage(2)
    {
        PathResolver::shared().setRoot(PathResolver::Resources, QEL_DEMO_RESOURCES);
        TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES "/");
        tablesLoaded = StaticTable::getSingleton()->init(0);
        for (const char* dialogue : {"PlotDialogueCtrl_BattleStart", "PlotDialogueCtrl_showWnd"})
            script.onGlobal(dialogue, [] { BattleMessageProcessor::getSingleton()->finishDialogue(); });
        script.onGlobal("onBattleEnd", [this] { ended = true; });
    }
    ~DemoWorld()
    {
        BattleMessageProcessor::purgeSingleton();
        StaticTable::purgeSingleton();
    }
    // Stores the report where lookReport finds it (after the processor emptied its cache).
    void store(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        BattleMessageProcessor::getSingleton();
        std::ofstream(stage.roots.storeDir() + "report/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    RecordingScriptEngine script;
    BattleStage stage;
    bool tablesLoaded = false;
    bool ended = false;
};

void runBattle(benchmark::State& state, bool drawing)
{
    const std::vector<unsigned char> report = encode(longBattle());
    double worstFrame = 0;
    double cpuSeconds = 0;
    double simulated = 0;
    for (auto _ : state) {
        DemoWorld world;
        if (!world.tablesLoaded) {
            state.SkipWithError("the demo's design tables did not load");
            return;
        }
        std::unique_ptr<FrameCapture> capture(drawing ? new FrameCapture() : nullptr);
        std::filesystem::create_directories(world.stage.roots.storeDir() + "report");
        world.store("long", report);
        BattleMessageProcessor::getSingleton()->lookReport("long", false);
        if (!BattleMessageProcessor::getSingleton()->getBattleScene()) {
            state.SkipWithError("the report made no battle");
            return;
        }
        const double start = world.stage.director.simulatedSeconds();
        while (!world.ended && world.stage.director.simulatedSeconds() - start < kLongestBattleSeconds) {
            const double before = BestTimes::threadSeconds();
            world.stage.director.step();
            const double frame = BestTimes::threadSeconds() - before;
            cpuSeconds += frame;
            worstFrame = std::max(worstFrame, frame);
        }
        if (!world.ended) {
            state.SkipWithError("the battle did not reach its end");
            return;
        }
        simulated += world.stage.director.simulatedSeconds() - start;
    }
    state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["sim_per_cpu_s"] = simulated / cpuSeconds;
    state.counters["cpu_per_sim_s"] = cpuSeconds / simulated;
    state.counters["worst_frame_ms"] = worstFrame * 1000;
}

void BM_BattleHeadless(benchmark::State& state) { runBattle(state, false); }
BENCHMARK(BM_BattleHeadless)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BattleDrawn(benchmark::State& state) { runBattle(state, true); }
BENCHMARK(BM_BattleDrawn)->Iterations(1)->Unit(benchmark::kSecond);

// Replays the report into a fresh scene in each round, the best round timed; the scene is made and ended untimed.
void BM_ReplayActs(benchmark::State& state)
{
    const int acts = static_cast<int>(state.range(0));
    const std::vector<unsigned char> report = encode(queuedActs(acts));
    DemoWorld world;
    std::filesystem::create_directories(world.stage.roots.storeDir() + "report");
    world.store("queued", report);
    BattleMessageProcessor* processor = BattleMessageProcessor::getSingleton();
    BestTimes times(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto* scene = new BattleScene();
        processor->setBattleScene(scene);
        if (!scene->init()) {
            scene->release();
            state.SkipWithError("the scene did not start");
            return;
        }
        state.ResumeTiming();
        times.time(0, [&] { benchmark::DoNotOptimize(processor->playReport("report/queued")); });
        state.PauseTiming();
        processor->setBattleScene(nullptr);
        scene->release();
        state.ResumeTiming();
    }
    state.counters["best_us_per_act"] = times.best(0) * 1e6 / acts;
}
BENCHMARK(BM_ReplayActs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        // Each battle is played once, so the names carry their iteration count.
        const char* headless = "BM_BattleHeadless/iterations:1";
        for (const char* name : {headless, "BM_BattleDrawn/iterations:1"})
            std::printf("%s: %.0f simulated s at %.1f simulated s per CPU second, worst frame %.2f ms\n", name,
                        reporter.counter(name, "sim_s"), reporter.counter(name, "sim_per_cpu_s"),
                        reporter.counter(name, "worst_frame_ms"));
        // At least 20 simulated seconds per CPU second: at most 1/20 CPU second per simulated second.
        reporter.checkAtMost("CPU seconds per simulated second of a headless battle", headless,
                             reporter.counter(headless, "cpu_per_sim_s"), 1.0 / 20);
        const double shortPerAct = reporter.counter("BM_ReplayActs/1000", "best_us_per_act");
        const double longPerAct = reporter.counter("BM_ReplayActs/10000", "best_us_per_act");
        std::printf("replay: %.2f us per act of 1,000, %.2f us per act of 10,000\n", shortPerAct, longPerAct);
        // Queuing is linear: an act of the long report costs about what one of the short report does.
        reporter.checkAtMost("time per act of 10,000 over 1,000", {"BM_ReplayActs/10000", "BM_ReplayActs/1000"},
                             longPerAct / shortPerAct, 1.5);
    });
}
