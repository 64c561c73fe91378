// Deciphering and reading a 2 MB texts file of 20,000 entries, against the reference decipher of the same
// words (ReferenceXxtea.h: the published algorithm, no framing, no byte conversion): the project's whole
// decipher into a stream at most 1.15 times it, the texts read (file, decipher and parse) at most 2 times.
// Each figure is the best of rounds taken in turn with the reference.
#include "AutoreleasePool.h"
#include "BestTimes.h"
#include "DataFile.h"
#include "DataFileFixture.h"
#include "LanguageTextParser.h"
#include "RecordingReporter.h"
#include "ReferenceXxtea.h"
#include "TQInputStream.h"
#include "TempResourceRoots.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
const int kEntries = 20000;

std::string textsFile()
{
    std::string file = "\xEF\xBB\xBF/* generated texts */\n";
    char line[160];
    const std::string value(83, 'v');
    for (int i = 0; i < kEntries; ++i) {
        std::snprintf(line, sizeof line, "\"str%05d\" = \"%s\";\n", i, value.c_str());
        file += line;
    }
    return file;
}

struct Fixture {
    TempResourceRoots roots;
    std::string enciphered = encipherDataFile(textsFile());
    ReferenceBlock reference{enciphered};

    Fixture() { roots.writeResource(DataFile::nameOf("i18n"), enciphered); }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(enciphered.data()); }
    unsigned int size() const { return static_cast<unsigned int>(enciphered.size()); }
};

void BM_DecipherAndReadAgainstReference(benchmark::State& state)
{
    Fixture f;
    enum { Reference, Decipher, Read };
    BestTimes best(3);
    std::vector<uint32_t> scratch;
    bool whole = true;
    for (auto _ : state) {
        scratch = f.reference.words;
        best.time(Reference, [&] {
            referenceDecipher(scratch.data(), static_cast<uint32_t>(scratch.size()), f.reference.key);
            benchmark::DoNotOptimize(scratch.data());
        });
        // The framing's length word is the last one: the reference deciphered the same block.
        whole = whole && scratch.back() + 7 >= 4 * scratch.size();
        best.time(Decipher, [&] {
            TQInputStream* stream = DataFile::streamWithBytesR(f.bytes(), f.size());
            whole = whole && stream && stream->getRemainSize() + 7 >= f.size() - 4;
            if (stream)
                stream->release();
        });
        best.time(Read, [&] {
            LanguageTextParser* parser = new LanguageTextParser();
            whole = whole && std::string(parser->valueOfKey("str19999")).size() == 83;
            parser->release();
            AutoreleasePool::shared().drain();
        });
    }
    if (!whole)
        state.SkipWithError("the texts file did not decipher or read whole");
    state.counters["reference_MB/s"] = f.size() / best.best(Reference) / 1e6;
    state.counters["decipher/reference"] = best.ratio(Decipher, Reference);
    state.counters["read/reference"] = best.ratio(Read, Reference);
}
BENCHMARK(BM_DecipherAndReadAgainstReference)->Iterations(25)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* run = "BM_DecipherAndReadAgainstReference/iterations:25";
        reporter.checkAtMost("whole decipher / reference decipher", run, reporter.counter(run, "decipher/reference"),
                             1.15);
        reporter.checkAtMost("texts read / reference decipher", run, reporter.counter(run, "read/reference"), 2.0);
    });
}
