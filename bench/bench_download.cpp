// Download benchmark: a 256 MiB file from the update server on loopback, fetched by the curl command and then by
// the download client, in one run. The client must reach 90 % of the command's bytes per second, hold at most
// 1.2 times the file above the memory it started from, and keep the main thread's frames short: its longest
// frame during the download against the longest idle frame while the command downloads.
#include "CHttpClient.h"
#include "Director.h"
#include "HeadlessDirector.h"
#include "RecordingReporter.h"
#include "TempDir.h"
#include "UpdateServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr size_t kFileSize = size_t(256) << 20;
// Frames run this far apart while a download runs: often enough to see its end within a millisecond.
constexpr auto kFrameGap = std::chrono::milliseconds(1);
constexpr int kRuns = 3;

// The served file and the server, made once for both benchmarks.
struct Served {
    Served()
    {
        std::ofstream out(folder.file("big.bin"), std::ios::binary);
        const std::string block = UpdateServer::pattern(1 << 20);
        for (size_t written = 0; written < kFileSize; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out.close();
        UpdateServer::Options options;
        options.root = folder.path();
        server = std::make_unique<UpdateServer>(QEL_SOURCE_DIR, options);
    }
    static Served& shared()
    {
        static Served served;
        return served;
    }
    TempDir folder;
    std::unique_ptr<UpdateServer> server;
};

long fileSize(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// Kibibytes of one line of /proc/self/status ("VmRSS", "VmHWM").
long statusKib(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0)
            return std::atol(line.c_str() + name.size() + 1);
    return -1;
}

double threadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Frames of the headless Director until done() answers true; answers the longest frame in microseconds of the
// main thread's own time, which a busy machine's preemptions leave out.
template <class Done>
double runFrames(HeadlessDirector& headless, Done done)
{
    double longest = 0;
    while (!done()) {
        const double start = threadMicroseconds();
        headless.director()->mainLoop(HeadlessDirector::kFrameTime);
        longest = std::max(longest, threadMicroseconds() - start);
        std::this_thread::sleep_for(kFrameGap);
    }
    return longest;
}

struct EndDelegate : CHttpClientDelegate {
    void onHttpGetError(const char*) override { ended = true; }
    void onHttpGetting(const char*, int, int) override {}
    void onHttpSpeed(const char*, int) override {}
    void onHttpGetCompleted(const char*) override { ended = completed = true; }
    bool ended = false;
    bool completed = false;
};

// What both benchmarks keep: a running scene, the destination, the best time and the longest frame.
struct Downloads {
    Downloads() { headless.runScene(); }

    // Runs frames until done() answers true; answers the seconds since start, and keeps the best.
    template <class Done>
    double measure(Clock::time_point start, Done done)
    {
        longestFrame = std::max(longestFrame, runFrames(headless, done));
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        seconds = std::min(seconds, took);
        return took;
    }
    bool fileWhole() const { return fileSize(path) == static_cast<long>(kFileSize); }
    void report(benchmark::State& state) const
    {
        state.counters["bytes/s"] = static_cast<double>(kFileSize) / seconds;
        state.counters["longest frame us"] = longestFrame;
    }

    HeadlessDirector headless;
    TempDir target;
    const std::string path = target.file("big.bin");
    std::string url = Served::shared().server->url("/big.bin");
    double seconds = 1e9;
    double longestFrame = 0;
};

void BM_CurlCommand(benchmark::State& state)
{
    Downloads downloads;
    for (auto _ : state) {
        std::vector<std::string> words = {"curl", "-s", "-o", downloads.path, downloads.url};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(&word[0]);
        argv.push_back(nullptr);
        const auto start = Clock::now();
        pid_t child = -1;
        if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("the curl command did not start");
            return;
        }
        int status = 0;
        const double took = downloads.measure(start, [&] { return waitpid(child, &status, WNOHANG) == child; });
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !downloads.fileWhole()) {
            state.SkipWithError("the curl command failed");
            return;
        }
        state.SetIterationTime(took);
    }
    downloads.report(state);
}

void BM_DownloadClient(benchmark::State& state)
{
    Downloads downloads;
    long peakAboveStart = 0;
    for (auto _ : state) {
        // The peak is counted from here (writing 5 to clear_refs resets the high-water mark).
        std::ofstream("/proc/self/clear_refs") << "5";
        const long startKib = statusKib("VmRSS");
        EndDelegate delegate;
        CHttpClient* client = CHttpClient::getSingleton();
        client->m_delegate = &delegate;
        const auto start = Clock::now();
        client->GetFile(downloads.url.c_str(), downloads.path.c_str(), "", "", "", "");
        const double took = downloads.measure(start, [&] { return delegate.ended; });
        peakAboveStart = std::max(peakAboveStart, statusKib("VmHWM") - startKib);
        CHttpClient::purgeSingleton();
        if (!delegate.completed || !downloads.fileWhole()) {
            state.SkipWithError("the download failed");
            return;
        }
        state.SetIterationTime(took);
    }
    downloads.report(state);
    state.counters["peak / file"] = static_cast<double>(peakAboveStart) * 1024 / static_cast<double>(kFileSize);
}

// The best of a few downloads on each side: a busy machine slows single runs by chance.
BENCHMARK(BM_CurlCommand)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadClient)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The transfer is measured, not the disk: files live in memory where the machine has a memory folder.
    struct stat info {};
    if (stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode))
        setenv("TMPDIR", "/dev/shm", 1);
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const std::string curl = "BM_CurlCommand/iterations:" + std::to_string(kRuns) + "/manual_time";
        const std::string client = "BM_DownloadClient/iterations:" + std::to_string(kRuns) + "/manual_time";
        reporter.checkAtMost("curl command bytes/s / client bytes/s", {client, curl},
                             reporter.counter(curl, "bytes/s") / reporter.counter(client, "bytes/s"), 1 / 0.9);
        reporter.checkAtMost("client peak memory / file size", client, reporter.counter(client, "peak / file"), 1.2);
        reporter.checkAtMost("longest download frame / longest idle frame", {client, curl},
                             reporter.counter(client, "longest frame us") / reporter.counter(curl, "longest frame us"),
                             10);
    });
}
