// The archive extractor against Info-ZIP's unzip on the same archives, one deflated 200 MiB file and 10,000 files
// of 4 KiB, made at run time in a temporary folder; and the main thread's frames while the worker unpacks.
//
// Limits: the extractor takes at most 1.5 times unzip's wall time (the extractor also flushes what it wrote, so
// unzip's run is timed together with a sync), and its longest frame during an unpack is at most three times the
// longest of as many idle frames. Each run's longest frame is taken, and the least of them over the runs is
// compared, so that a frame that always waits on the worker shows (an unpack on the main thread would be
// hundreds of times an idle frame) while a moment of a busy machine does not.
#include "DeflatableText.h"
#include "HeadlessDirector.h"
#include "KillTestRunner.h"
#include "RecordingReporter.h"
#include "Scene.h"
#include "SceneNode.h"
#include "TQZip.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Frames are paced as a game paces them, and carry a scene big enough that a frame's own cost, not the clock's
// grain, is what is measured.
constexpr auto kFramePause = std::chrono::milliseconds(2);
constexpr int kSceneNodes = 20000;

void run(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory = "")
{
    KillTestRunner::Options options;
    options.arguments = arguments;
    options.workingDirectory = directory;
    options.timeoutMs = 600000;
    const KillTestRunner::Result result = KillTestRunner::run(program, options);
    if (!result.exitedWith(0)) {
        std::fprintf(stderr, "%s failed: %s\n", program.c_str(), result.describe().c_str());
        std::exit(1);
    }
}

struct Archives {
    TempDir dir;
    std::string big;
    std::string many;

    Archives()
    {
        std::fprintf(stderr, "making the archives in %s\n", dir.path().c_str());
        dir.write("big/big.txt", deflatableText(200u << 20, 1));
        for (int i = 0; i < 10000; ++i)
            dir.write("many/d" + std::to_string(i / 100) + "/f" + std::to_string(i % 100) + ".txt",
                      deflatableText(4096, 2 + i));
        big = dir.file("big.zip");
        many = dir.file("many.zip");
        run("zip", {"-q", "-r", big, "."}, dir.file("big"));
        run("zip", {"-q", "-r", many, "."}, dir.file("many"));
        fs::remove_all(dir.file("big"));
        fs::remove_all(dir.file("many"));
    }
    const std::string& archive(int which) const { return which == 0 ? big : many; }
};

const Archives& archives()
{
    static Archives made;
    return made;
}

// Each timed run starts with nothing dirty in the page cache and no earlier output.
void prepare(const std::string& out)
{
    fs::remove_all(out);
    ::sync();
}

void BM_Unzip(benchmark::State& state)
{
    const std::string& archive = archives().archive(static_cast<int>(state.range(0)));
    const std::string out = archives().dir.file("unzip-out");
    for (auto _ : state) {
        state.PauseTiming();
        prepare(out);
        state.ResumeTiming();
        run("unzip", {"-q", "-o", archive, "-d", out});
        ::sync();
    }
    fs::remove_all(out);
}
BENCHMARK(BM_Unzip)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

struct EndWatcher : TQEngine::TQZipDelegate {
    bool ended = false;
    bool completed = false;
    void onZipUncompressError(TQEngine::TQZip*, const char*) override { ended = true; }
    void onZipUncompressBegin(TQEngine::TQZip*, const char*) override {}
    void onZipUncompressing(TQEngine::TQZip*, const char*, int) override {}
    void onZipUncompressCompleted(TQEngine::TQZip*, const char*) override { ended = completed = true; }
};

// One paced frame; answers how long the main thread spent in it.
double frameMicroseconds(HeadlessDirector& director)
{
    const auto start = Clock::now();
    director.step();
    const double spent = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    std::this_thread::sleep_for(kFramePause);
    return spent;
}

void BM_TQZip(benchmark::State& state)
{
    const std::string& archive = archives().archive(static_cast<int>(state.range(0)));
    const std::string out = archives().dir.file("tqzip-out");
    HeadlessDirector director;
    Scene* scene = director.runScene();
    for (int i = 0; i < kSceneNodes; ++i)
        scene->addChild(SceneNode::node());
    director.step();
    double longestBusy = 1e300;
    double longestIdle = 1e300;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(out);
        state.ResumeTiming();
        EndWatcher watcher;
        auto* zip = new TQEngine::TQZip();
        zip->setDelegate(&watcher);
        zip->uncompressFile(archive.c_str(), out.c_str());
        int frames = 0;
        double busy = 0;
        while (!watcher.ended) {
            busy = std::max(busy, frameMicroseconds(director));
            ++frames;
        }
        zip->release();
        if (!watcher.completed)
            state.SkipWithError("the unpack failed");
        state.PauseTiming();
        double idle = 0;
        for (int i = 0; i < frames; ++i)
            idle = std::max(idle, frameMicroseconds(director));
        longestBusy = std::min(longestBusy, busy);
        longestIdle = std::min(longestIdle, idle);
        state.ResumeTiming();
    }
    fs::remove_all(out);
    state.counters["longest_frame_us"] = longestBusy;
    state.counters["longest_idle_frame_us"] = longestIdle;
}
BENCHMARK(BM_TQZip)->Arg(0)->Arg(1)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        for (const char* which : {"0", "1"}) {
            const std::string extractor = std::string("BM_TQZip/") + which + "/iterations:5/real_time";
            const std::string unzip = std::string("BM_Unzip/") + which + "/iterations:5/real_time";
            const std::string label = std::string(which[0] == '0' ? "one 200 MiB file" : "10,000 files of 4 KiB");
            reporter.checkAtMost((label + ": extractor / unzip").c_str(), {extractor, unzip},
                                 reporter.time(extractor) / reporter.time(unzip), 1.5);
            reporter.checkAtMost((label + ": longest frame unpacking / idle").c_str(), extractor,
                                 reporter.counter(extractor, "longest_frame_us") /
                                     reporter.counter(extractor, "longest_idle_frame_us"),
                                 3.0);
        }
    });
}
