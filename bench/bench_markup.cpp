// The markup walk alone, on a sink that counts what it would lay out: typical chat lines of about 100 bytes with
// one or two items (lines per second), and lines of 6.4 KB and 64 KB made of "*00" and then "#12" over and over,
// where each item segment asks whether "*12" occurs in the text; a walk that searched the text for every one
// would take a hundred times longer on the longer line, a linear one ten times.
#include "BestTimes.h"
#include "MarkupLinks.h"
#include "MarkupSink.h"
#include "MarkupWalk.h"
#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class CountingSink : public MarkupSink {
public:
    void addRun(std::string_view text, const Color4B&) override { count(text); }
    void addLineBreak() override { ++items; }
    void addScriptButton(int, std::string_view label, const Color4B&) override { count(label); }
    void addPicture(int, int, int, std::string_view, MarkupLinks& links) override
    {
        std::string_view link;
        items += links.take(link) ? 2 : 1;
    }

    unsigned long long items = 0;
    unsigned long long bytes = 0;

private:
    void count(std::string_view text)
    {
        bytes += text.size();
        ++items;
    }
};

const std::vector<std::string>& typicalLines()
{
    static const std::vector<std::string> lines = {
        "*12Ranger: anyone up for the tower run tonight? bring #(2,9,1001) and potions_*05see you at eight^p1001",
        "*03Guild notice: the hall opens at nine, #(7,Join) now or ask *11Mira*03 for a seat at the long table",
        "*12Tam: selling #(3,4,4001) cheap, whisper me or press #(8,Trade) before the market closes^i4001",
        "*02[World] The dragon has woken in the north! #(1,0,12) heroes gather at the gate_*06good luck all",
        "*12Lio: my #(2,3,1002) just reached level 40, and #(3,1,4002) dropped on the way back^p1002^i4002",
        "*09System: maintenance tonight from two to four; claim your reward #(9,Here) before it starts today",
        "*12Ana: thanks for the help in the caves!!! #(4,12,150) next time I bring more food for everyone",
        "*05Family: the raid starts in ten minutes, meet at the bridge and do not forget the keys #(6,Ready)",
    };
    return lines;
}

std::string repeatedItems(std::size_t bytes)
{
    std::string line = "*00";
    while (line.size() + 3 <= bytes)
        line += "#12";
    return line;
}

constexpr int kTypicalRounds = 200;
constexpr int kShortWalks = 20;
constexpr int kLongWalks = 2;

void BM_MarkupWalk(benchmark::State& state)
{
    const std::vector<std::string>& lines = typicalLines();
    const std::string shortLine = repeatedItems(6400);
    const std::string longLine = repeatedItems(64000);
    enum { Typical, Short, Long };
    BestTimes best(3);
    CountingSink sink;
    for (auto _ : state) {
        best.time(Typical, [&] {
            for (int round = 0; round < kTypicalRounds; ++round)
                for (const std::string& line : lines)
                    MarkupWalk::walk(line, sink);
        });
        best.time(Short, [&] {
            for (int walk = 0; walk < kShortWalks; ++walk)
                MarkupWalk::walk(shortLine, sink);
        });
        best.time(Long, [&] {
            for (int walk = 0; walk < kLongWalks; ++walk)
                MarkupWalk::walk(longLine, sink);
        });
    }
    benchmark::DoNotOptimize(sink.items);
    if (sink.items == 0)
        state.SkipWithError("the walk laid out nothing");
    const double typicalLines = double(lines.size()) * kTypicalRounds;
    const double shortWalk = best.best(Short) / kShortWalks;
    const double longWalk = best.best(Long) / kLongWalks;
    state.counters["lines/s"] = typicalLines / best.best(Typical);
    state.counters["us/6.4KB"] = shortWalk * 1e6;
    state.counters["us/64KB"] = longWalk * 1e6;
    state.counters["64KB/6.4KB"] = longWalk / shortWalk;
}
BENCHMARK(BM_MarkupWalk)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* walk = "BM_MarkupWalk/iterations:30";
        reporter.checkAtMost("64 KB walk / 6.4 KB walk", walk, reporter.counter(walk, "64KB/6.4KB"), 13);
    });
}
