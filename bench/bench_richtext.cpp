// Rich-text benchmarks: 30 chat-like lines (text runs, a text button and a picture each) laid into one text and
// then taken away with removeTopLine one by one, against laying the same 30 lines into a fresh text in the same
// run (time per line laid and per line removed, and their ratio); a steady frame of the 30 drawn lines must
// allocate nothing.
#include "AllocationCounter.h"
#include "AutoreleasePool.h"
#include "HeadlessDirector.h"
#include "RecordingReporter.h"
#include "Scene.h"
#include "SoftwareRenderer.h"
#include "TQPath.h"
#include "TQText.h"
#include "TempResourceRoots.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

using namespace TQEngine;

namespace {
constexpr int kLines = 30;
// Fixed rounds: removing is so quick that a timed minimum would take thousands of untimed layouts.
constexpr int kRounds = 300;
constexpr unsigned int kWidth = 300;
constexpr const char* kIcon = "img/icon.png";
const Color4B kName(255, 215, 85, 255);
const Color4B kWords(255, 255, 255, 255);
const Color4B kLink(30, 144, 255, 255);

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct ChatScene {
    ChatScene()
    {
        roots.writePng(kIcon, 24, 24, [](int x, int y) { return 0x30a05000u | static_cast<uint32_t>(x * 8 + y); });
        TQPath::getSingleton()->m_language = "en";
        scene = headless.runScene();
    }

    // One line as the chat lays it: a line break, the sender, a link button, a picture and the words.
    static void layLine(TQText* text, int line)
    {
        if (line > 0)
            text->addNormalText("\n", kWords);
        text->addNormalText(("Player" + std::to_string(line) + ": ").c_str(), kName);
        text->addTextButton("[Sword]", kLink, 0);
        text->addNormalImage(kIcon, 1);
        text->addNormalText("anyone up for the tower run tonight", kWords);
    }

    TQText* newText()
    {
        TQText* text = TQText::textWithWidth(kWidth);
        text->setPosition(Point(20, 360));
        scene->addChild(text);
        return text;
    }

    static void drop(TQText* text)
    {
        text->removeFromParentAndCleanup(true);
        AutoreleasePool::shared().drain();
    }

    TempResourceRoots roots;
    HeadlessDirector headless;
    Scene* scene = nullptr;
};

// The 30 lines laid into a fresh text; the time is for the 30.
void BM_LayChatLines(benchmark::State& state)
{
    ChatScene chat;
    for (auto _ : state) {
        TQText* text = chat.newText();
        const auto start = std::chrono::steady_clock::now();
        for (int line = 0; line < kLines; ++line)
            ChatScene::layLine(text, line);
        state.SetIterationTime(seconds(start));
        ChatScene::drop(text);
    }
}
BENCHMARK(BM_LayChatLines)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

// The same 30 lines laid, then taken away from the top one by one; the time is for the 30 removals.
void BM_RemoveChatLines(benchmark::State& state)
{
    ChatScene chat;
    for (auto _ : state) {
        TQText* text = chat.newText();
        for (int line = 0; line < kLines; ++line)
            ChatScene::layLine(text, line);
        const auto start = std::chrono::steady_clock::now();
        for (int line = 0; line < kLines; ++line)
            text->removeTopLine();
        state.SetIterationTime(seconds(start));
        if (!text->getLines().empty() || text->getRuns().count() != 0)
            state.SkipWithError("lines left after removing them all");
        ChatScene::drop(text);
    }
}
BENCHMARK(BM_RemoveChatLines)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

// Steady frames of the 30 lines on the software renderer.
void BM_ChatLinesFrameAllocations(benchmark::State& state)
{
    ChatScene chat;
    TQText* text = chat.newText();
    for (int line = 0; line < kLines; ++line)
        ChatScene::layLine(text, line);
    SoftwareRenderer::shared()->attachToDirector();
    chat.headless.step(3);
    const unsigned long long before = AllocationCounter::total();
    for (auto _ : state)
        chat.headless.step();
    state.counters["allocations_per_frame"] =
        static_cast<double>(AllocationCounter::total() - before) / static_cast<double>(state.iterations());
    SoftwareRenderer::purgeShared();
}
BENCHMARK(BM_ChatLinesFrameAllocations)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const std::string rounds = "/iterations:" + std::to_string(kRounds) + "/manual_time";
        const std::string lay = "BM_LayChatLines" + rounds;
        const std::string remove = "BM_RemoveChatLines" + rounds;
        const std::string frame = "BM_ChatLinesFrameAllocations";
        const double laid = reporter.time(lay);
        const double removed = reporter.time(remove);
        if (!std::isnan(laid) && !std::isnan(removed))
            std::printf("per line: laid %.2f us, removed %.2f us\n", laid / kLines, removed / kLines);
        reporter.checkAtMost("removing a line / laying one", {remove, lay}, removed / laid, 0.25);
        reporter.checkAtMost("allocations per frame of 30 lines", frame, reporter.counter(frame, "allocations_per_frame"), 0);
    });
}
