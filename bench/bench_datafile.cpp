// Deciphering and reading a 2 MB texts file of 20,000 entries: the cipher alone and the whole read,
// which must stay within 3 times the cipher's time in the same run.
#include "AutoreleasePool.h"
#include "DataFile.h"
#include "DataFileFixture.h"
#include "LanguageTextParser.h"
#include "RecordingReporter.h"
#include "TempResourceRoots.h"
#include "Xxtea.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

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
    std::string key = DataFile::key();
    Fixture() { roots.writeResource(DataFile::nameOf("i18n"), enciphered); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_XxteaDecrypt(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        unsigned int length = 0;
        std::unique_ptr<unsigned char[]> plain(xxtea_decrypt(reinterpret_cast<const unsigned char*>(f.enciphered.data()),
                                                             static_cast<unsigned int>(f.enciphered.size()),
                                                             reinterpret_cast<const unsigned char*>(f.key.data()), 3, &length));
        benchmark::DoNotOptimize(plain.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.enciphered.size()));
}
BENCHMARK(BM_XxteaDecrypt)->Unit(benchmark::kMillisecond);

void BM_WholeTextsRead(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        LanguageTextParser* parser = new LanguageTextParser();
        if (std::string(parser->valueOfKey("str19999")).size() != 83)
            state.SkipWithError("the texts file did not read");
        parser->release();
        AutoreleasePool::shared().drain();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.enciphered.size()));
}
BENCHMARK(BM_WholeTextsRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        reporter.checkAtMost("whole read / decipher", "BM_WholeTextsRead",
                             reporter.time("BM_WholeTextsRead") / reporter.time("BM_XxteaDecrypt"), 3.0);
    });
}
