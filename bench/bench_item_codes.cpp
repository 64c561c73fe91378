// The item-code conversion of chat texts: typical lines of about 100 bytes with a code or two (lines per second),
// and lines of 6.4 KB and 64 KB of "a" over and over and of "a1,1" over and over with no ")": a conversion that
// looked for "," and ")" afresh at every letter would take a hundred times longer on the longer line, a linear
// one ten times.
#include "BestTimes.h"
#include "ChatController.h"
#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times ChatController::parseEditText on five workloads and turns the timings into per-line and
// per-length figures. Each benchmark iteration runs all five in turn through one BestTimes, so the
// ratios compare measurements taken side by side. main then reads the recorded counters by name
// and holds both long-to-short ratios to a limit.
const std::vector<std::string>& typicalLines()
{
    static const std::vector<std::string> lines = {
        "*12anyone up for the tower run tonight? bring a12,34) and b5,1) and potions, see you at eight at the bar",
        "*05selling a4001,3) cheap, whisper me before the market closes, or ask Mira about a bag of beans today",
        "*12my b1002,40) just reached level 40, and a4002,1) dropped on the way back from the abandoned tunnels",
        "*03thanks for the help in the caves! next time I bring more food and bandages for absolutely everyone",
    };
    return lines;
}

// Appends whole pieces only, so the result may fall short of the requested size but never exceeds
// it. The piece must not be empty, or the length would never grow and the loop would not end.
std::string repeated(const std::string& piece, std::size_t bytes)
{
    std::string line;
    while (line.size() + piece.size() <= bytes)
        line += piece;
    return line;
}

constexpr int kTypicalRounds = 500;
// The passes offset the tenfold length: 20 x 6400 and 2 x 64000 are both 128000 bytes, so a linear
// conversion spends about equal time in each timed section.
constexpr int kShortPasses = 20;
constexpr int kLongPasses = 2;

unsigned long long convert(const std::string& text)
{
    return ChatController::parseEditText("*12", text.c_str()).length();
}

void BM_ItemCodes(benchmark::State& state)
{
    const std::vector<std::string>& lines = typicalLines();
    const std::string letters[2] = {repeated("a", 6400), repeated("a", 64000)};
    const std::string codes[2] = {repeated("a1,1", 6400), repeated("a1,1", 64000)};
    // These values are the slots of the BestTimes below, so its size must match their number.
    enum { Typical, ShortLetters, LongLetters, ShortCodes, LongCodes };
    BestTimes best(5);
    unsigned long long bytes = 0;
    for (auto _ : state) {
        best.time(Typical, [&] {
            for (int round = 0; round < kTypicalRounds; ++round)
                for (const std::string& line : lines)
                    bytes += convert(line);
        });
        for (int kind = 0; kind < 2; ++kind) {
            const std::string* texts = kind == 0 ? letters : codes;
            best.time(kind == 0 ? ShortLetters : ShortCodes, [&] {
                for (int pass = 0; pass < kShortPasses; ++pass)
                    bytes += convert(texts[0]);
            });
            best.time(kind == 0 ? LongLetters : LongCodes, [&] {
                for (int pass = 0; pass < kLongPasses; ++pass)
                    bytes += convert(texts[1]);
            });
        }
    }
    // The summed lengths keep the conversions' results in use, so the optimizer can't drop the
    // work.
    benchmark::DoNotOptimize(bytes);
    if (bytes == 0)
        state.SkipWithError("the conversion gave nothing");
    state.counters["lines/s"] = double(lines.size()) * kTypicalRounds / best.best(Typical);
    // Dividing by the passes gives time per text: if both sections took 4 ms, (4 / 2) / (4 / 20) =
    // 10, the linear result.
    const double ratios[2] = {(best.best(LongLetters) / kLongPasses) / (best.best(ShortLetters) / kShortPasses),
                              (best.best(LongCodes) / kLongPasses) / (best.best(ShortCodes) / kShortPasses)};
    state.counters["us/64KB a"] = best.best(LongLetters) / kLongPasses * 1e6;
    state.counters["us/64KB a1,1"] = best.best(LongCodes) / kLongPasses * 1e6;
    state.counters["64KB/6.4KB a"] = ratios[0];
    state.counters["64KB/6.4KB a1,1"] = ratios[1];
}
// The iteration count becomes part of the benchmark's reported name, which main must spell the
// same way.
BENCHMARK(BM_ItemCodes)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* pass = "BM_ItemCodes/iterations:30";
        // 13 leaves 30% above the linear 10 for timing noise, still far below the quadratic 100.
        reporter.checkAtMost("64 KB of \"a\" / 6.4 KB", pass, reporter.counter(pass, "64KB/6.4KB a"), 13);
        reporter.checkAtMost("64 KB of \"a1,1\" / 6.4 KB", pass, reporter.counter(pass, "64KB/6.4KB a1,1"), 13);
    });
}
