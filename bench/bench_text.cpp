// Laying out and rasterising 1,000 labels of 20 characters: microseconds per label; and one label's first
// layout against the same layout again, which must come from the glyph cache. Both single-label figures are
// taken with the glyph page already made and the autorelease pool drained before each layout, so their ratio
// shows the glyph work alone.
#include "AutoreleasePool.h"
#include "FontLibrary.h"
#include "RecordingReporter.h"
#include "TQFontTTF.h"
#include "TQGlyphCache.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int kLabels = 1000;

// 1,000 different 20-character texts over letters, digits and spaces.
std::vector<std::string> labels()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    std::vector<std::string> texts;
    unsigned seed = 12345;
    for (int i = 0; i < kLabels; ++i) {
        std::string text;
        for (int c = 0; c < 20; ++c) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        texts.push_back(text);
    }
    return texts;
}

void layOutAll(const std::vector<std::string>& texts, float size)
{
    for (const std::string& text : texts)
        benchmark::DoNotOptimize(TQFontTTF::newFontTTF(text.c_str(), "ArialRoundedMTBold", size, 0, 0));
    AutoreleasePool::shared().drain();
}

// 1,000 labels in one go, the glyph cache emptied before each round: the first labels rasterise the
// alphabet, the rest find it cached.
void BM_ThousandLabelsFromAnEmptyCache(benchmark::State& state)
{
    std::vector<std::string> texts = labels();
    for (auto _ : state) {
        state.PauseTiming();
        TQGlyphCache::purgeShared();
        state.ResumeTiming();
        layOutAll(texts, 20);
    }
    state.counters["time_per_label"] =
        benchmark::Counter(static_cast<double>(kLabels) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThousandLabelsFromAnEmptyCache)->Unit(benchmark::kMillisecond);

// One label whose glyphs are all new (the cache emptied before it and its page made by a glyph the labels do
// not use, untimed): the cost of a first layout.
void BM_OneLabelFirstLayout(benchmark::State& state)
{
    std::vector<std::string> texts = labels();
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TQGlyphCache::purgeShared();
        benchmark::DoNotOptimize(TQFontTTF::newFontTTF("#", "ArialRoundedMTBold", 20, 0, 0));
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TQFontTTF::newFontTTF(texts[next++ % texts.size()].c_str(), "ArialRoundedMTBold", 20, 0, 0));
    }
    AutoreleasePool::shared().drain();
}
BENCHMARK(BM_OneLabelFirstLayout)->Unit(benchmark::kMicrosecond);

// The same label again at the same size, the pool drained before it as for the first layout: every glyph
// comes from the cache.
void BM_OneLabelAgain(benchmark::State& state)
{
    std::vector<std::string> texts = labels();
    layOutAll(texts, 20);
    unsigned long rasterised = TQGlyphCache::shared()->rasterisedGlyphs();
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TQFontTTF::newFontTTF(texts[next++ % texts.size()].c_str(), "ArialRoundedMTBold", 20, 0, 0));
    }
    AutoreleasePool::shared().drain();
    state.counters["rasterised_again"] = static_cast<double>(TQGlyphCache::shared()->rasterisedGlyphs() - rasterised);
}
BENCHMARK(BM_OneLabelAgain)->Unit(benchmark::kMicrosecond);

// The same texts at the same size again: every glyph comes from the cache.
void BM_ThousandLabelsCached(benchmark::State& state)
{
    std::vector<std::string> texts = labels();
    layOutAll(texts, 20);
    unsigned long rasterised = TQGlyphCache::shared()->rasterisedGlyphs();
    for (auto _ : state)
        layOutAll(texts, 20);
    state.counters["rasterised_again"] = static_cast<double>(TQGlyphCache::shared()->rasterisedGlyphs() - rasterised);
    state.counters["time_per_label"] =
        benchmark::Counter(static_cast<double>(kLabels) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ThousandLabelsCached)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        for (const char* cached : {"BM_OneLabelAgain", "BM_ThousandLabelsCached"}) {
            const std::string label = std::string(cached) + " glyphs rasterised again";
            reporter.checkAtMost(label.c_str(), cached, reporter.counter(cached, "rasterised_again"), 0);
        }
        std::printf("first layout / cache hit: %.1f\n", reporter.time("BM_OneLabelFirstLayout") / reporter.time("BM_OneLabelAgain"));
    });
}
