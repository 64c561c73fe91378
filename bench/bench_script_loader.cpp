// The game's script loader against running the same scripts directly: 400 enciphered scripts of 25 KiB, 18
// a frame (the most a frame loads), time per file through the loader (file read, deciphering, the run, the
// frame's own work) against compiling and running the plain texts on the same Lua state, each piece's best
// round kept (BestTimes); and the longest loader frame.
#include "BestTimes.h"
#include "RecordingReporter.h"

#include "DataFileFixture.h"
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "LuaEngine.h"
#include "RandomSource.h"
#include "TempResourceRoots.h"
#include "UpdateProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int kScripts = 400;
constexpr std::size_t kScriptBytes = 25 * 1024;
// Each script is listed this many times, so the loader has frames for every round.
constexpr int kPasses = 3;
constexpr int kPerFrame = 18;

// Draws 19 every time: rand() % 20 = 19 loads 18 files.
class MostPerFrame : public RandomSource {
public:
    float nextUnit() override { return 0; }
    void seed(std::uint64_t) override {}
    int nextInt() override { return 19; }
};

// A script of table records, as the game's data scripts look, of about kScriptBytes.
std::string scriptText(int number)
{
    std::string text = "-- data script " + std::to_string(number) + "\nRecords = Records or {}\n";
    char line[128];
    for (int i = 0; text.size() < kScriptBytes; ++i) {
        std::snprintf(line, sizeof line, "Records[%d] = {id = %d, name = \"record %d of %d\", cost = %d.5}\n", i,
                      number * 1000 + i, i, number, i % 97);
        text += line;
    }
    return text;
}

struct Stage {
    Stage()
    {
        EngineLog::setEcho(false);
        RandomSource::install(&draws);
        std::string list;
        for (int i = 0; i < kScripts; ++i) {
            std::string name = "data/script" + std::to_string(i) + ".lua";
            texts.push_back(scriptText(i));
            roots.writeResource("common/config/" + name, encipherDataFile(texts.back()));
        }
        for (int pass = 0; pass < kPasses; ++pass)
            for (int i = 0; i < kScripts; ++i)
                list += "data/script" + std::to_string(i) + ".lua\n";
        roots.writeResource("common/config/load_cfg.ini", list);
        headless.runScene();
        UpdateProcessor::getSingleton()->startGame();
    }
    ~Stage()
    {
        UpdateProcessor::purgeSingleton();
        RandomSource::install(nullptr);
    }

    MostPerFrame draws;
    TempResourceRoots roots;
    HeadlessDirector headless;
    std::vector<std::string> texts;
};

Stage* g_stage = nullptr;
const char* const kRun = "loader/iterations:1";

void loader(benchmark::State& state)
{
    enum { Loader, Direct };
    BestTimes best(2);
    double longestFrame = 0;
    LuaEngine* engine = LuaEngine::defaultEngine();
    int next = 0;
    bool failed = false;
    for (auto _ : state) {
        const std::deque<TQString>* queue = &UpdateProcessor::_singleton->luaFiles();
        while (queue->size() >= static_cast<std::size_t>(kPerFrame)) {
            const std::size_t before = queue->size();
            const double start = BestTimes::threadSeconds();
            best.time(Loader, [&] { g_stage->headless.step(); });
            longestFrame = std::max(longestFrame, BestTimes::threadSeconds() - start);
            if (before - queue->size() != static_cast<std::size_t>(kPerFrame))
                failed = true;
            // The same 18 texts, compiled and run directly.
            best.time(Direct, [&] {
                for (int i = 0; i < kPerFrame; ++i)
                    failed |= engine->runSource(g_stage->texts[static_cast<std::size_t>(next + i) % kScripts].c_str()) != 0;
            });
            next = (next + kPerFrame) % kScripts;
        }
    }
    if (failed)
        state.SkipWithError("a frame did not load 18 files, or a script failed");
    state.counters["loader_us/file"] = best.best(Loader) / kPerFrame * 1e6;
    state.counters["direct_us/file"] = best.best(Direct) / kPerFrame * 1e6;
    state.counters["loader/direct"] = best.ratio(Loader, Direct);
    state.counters["longest_frame_ms"] = longestFrame * 1e3;
}
} // namespace

int main(int argc, char** argv)
{
    Stage stage;
    g_stage = &stage;
    benchmark::RegisterBenchmark("loader", loader)->Iterations(1)->Unit(benchmark::kMillisecond);
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        reporter.checkAtMost("loader / direct time per file", kRun, reporter.counter(kRun, "loader/direct"), 1.3);
    });
}
