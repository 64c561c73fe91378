// Reading a synthetic report of 10,000 acts (about 1 MiB) with the battle record readers, against walking
// the same frames by their lengths and commands alone, as a replay does before it reads a record. The
// readers may make at most one allocation per non-empty list of an act.
#include "AllocationCounter.h"
#include "RecordingReporter.h"
#include "TQDataTransStream.h"
#include "TQWireBytes.h"
#include "__MSG_ACT__.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {
const int kActs = 10000;
const int kActsPerFrame = 500;
const unsigned short kActsCommand = 6004;

struct Report {
    std::vector<unsigned char> bytes;
    // The non-empty lists of all acts: skills always, statuses in three acts of four, life changes always.
    long long nonEmptyLists = 0;
};

void appendFrame(Report& report, const TQDataTransStream& message)
{
    TQWireBytes::putU16(report.bytes, static_cast<unsigned short>(2 + message.contents().size()));
    report.bytes.insert(report.bytes.end(), message.contents().begin(), message.contents().end());
}

Report makeReport()
{
    Report report;
    for (int first = 0; first < kActs; first += kActsPerFrame) {
        TQDataTransStream message(kActsCommand);
        message << kActsPerFrame;
        for (int i = first; i < first + kActsPerFrame; ++i) {
            const int skills = 1 + i % 5;
            const int statuses = i % 4;
            const int changes = 4 + i % 8;
            message << (i / 100) << (i % 100 + 1) << static_cast<unsigned char>(i % 80) << static_cast<unsigned short>(7)
                    << static_cast<unsigned short>(i % 2) << static_cast<unsigned short>(i % 5);
            message << skills;
            for (int k = 0; k < skills; ++k)
                message << (3001 + k) << 0;
            message << statuses;
            for (int k = 0; k < statuses; ++k)
                message << (k % 2 ? -(500 + k) : 500 + k) << 0;
            message << changes;
            for (int k = 0; k < changes; ++k)
                message << -(100 + i % 300 + k);
            message << static_cast<unsigned short>(1 + i % 3);
            report.nonEmptyLists += 2 + (statuses > 0 ? 1 : 0);
        }
        appendFrame(report, message);
    }
    return report;
}

const Report& report()
{
    static const Report r = makeReport();
    return r;
}

// Walks the report's frames as a replay does: each length, then the command and body copied into a stream
// that reads from its first field; answers the sum of the commands.
template <class Body>
unsigned int walkFrames(const std::vector<unsigned char>& bytes, Body body)
{
    unsigned int commands = 0;
    for (std::size_t at = 0; at + 2 <= bytes.size();) {
        const unsigned short length = TQWireBytes::getU16(bytes.data() + at);
        TQDataTransStream stream;
        stream.write(bytes.data() + at + 2, static_cast<unsigned short>(length - 2));
        commands += stream.readCommand();
        body(stream);
        at += length;
    }
    return commands;
}

void BM_ReadActs(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = report().bytes;
    std::vector<__MSG_ACT__> acts;
    acts.reserve(kActsPerFrame);  // the benchmark's own list, so only the readers' allocations are counted
    unsigned long long readerAllocations = 0;
    long long actsRead = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(walkFrames(bytes, [&](TQDataTransStream& stream) {
            acts.clear();
            const unsigned long long before = AllocationCounter::total();
            __MSG_ACT__::readMessage(stream, acts);
            readerAllocations += AllocationCounter::total() - before;
            actsRead += static_cast<long long>(acts.size());
            benchmark::DoNotOptimize(acts.data());
        }));
    }
    if (actsRead != kActs * static_cast<long long>(state.iterations()))
        state.SkipWithError("the report did not read whole");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["allocs/act"] = static_cast<double>(readerAllocations) / static_cast<double>(actsRead);
    state.counters["lists/act"] = static_cast<double>(report().nonEmptyLists) / kActs;
}
BENCHMARK(BM_ReadActs)->Unit(benchmark::kMillisecond);

void BM_WalkFrames(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = report().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(walkFrames(bytes, [](TQDataTransStream&) {}));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WalkFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const double bytes = static_cast<double>(report().bytes.size());
        // Both times in milliseconds per pass over the report.
        const double readMs = reporter.time("BM_ReadActs");
        const double walkMs = reporter.time("BM_WalkFrames");
        std::printf("report of %.0f bytes: readers %.1f MB/s, frame walk %.1f MB/s, readers take %.0f times the walk\n",
                    bytes, bytes / readMs / 1000.0, bytes / walkMs / 1000.0, readMs / walkMs);
        reporter.checkAtMost("allocations per act (limit: non-empty lists per act)", "BM_ReadActs",
                             reporter.counter("BM_ReadActs", "allocs/act"), reporter.counter("BM_ReadActs", "lists/act"));
    });
}
