// Image benchmarks: a frame of 1,000 images in one batch node against 1,000 plain images (software renderer and
// draw recorder), the batch's steady frame allocating nothing, and sheet-frame requests on a 500-frame sheet that
// is read once (a later request against the first).
#include "AllocationCounter.h"
#include "AutoreleasePool.h"
#include "BestTimes.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "RecordingReporter.h"
#include "Scene.h"
#include "SoftwareRenderer.h"
#include "SpriteFrameCache.h"
#include "TQAsyncLoadImage.h"
#include "TQAsyncLoader.h"
#include "TQImage.h"
#include "TQImageBatchNode.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace TQEngine;

namespace {
constexpr int kImages = 1000;
constexpr int kSheetFrames = 500;
constexpr int kLaterRequests = 200;
constexpr const char* kTiles = "img/tiles.png";

uint32_t tilePixel(int x, int y) { return uint32_t(x * 4) << 24 | uint32_t(y * 4) << 16 | 0x80ffu; }

// The loader under the benchmark's hand, so pictures arrive when it says.
void manualLoader() { TQAsyncLoader::shared()->setManual(true); }

void arriveAll(HeadlessDirector& director)
{
    for (unsigned int request : TQAsyncLoader::shared()->waitingRequests())
        TQAsyncLoader::shared()->loadNow(request);
    director.step();
}

void purgePictures()
{
    TQAsyncLoader::purgeShared();
    TQAsyncLoadImage::purgeShared();
    SpriteFrameCache::purgeSharedSpriteFrameCache();
    TextureCache::purgeSharedTextureCache();
    AutoreleasePool::shared().drain();
}

// A scene of the tiles picture, to which grids of images are added.
struct ImageScene {
    ImageScene()
    {
        roots.writePng(kTiles, 64, 64, tilePixel);
        manualLoader();
        scene = director.runScene();
    }
    ~ImageScene() { purgePictures(); }

    // 1,000 images of 16x16 display units cut from the picture, in a grid on the window, plain or in one batch
    // node; answers their parent.
    TQNode* addImages(bool batched)
    {
        TQNode* parent = batched ? TQImageBatchNode::newImageBatchNode(kTiles, kImages) : TQNode::node();
        scene->addChild(parent);
        arriveAll(director);
        for (int i = 0; i < kImages; ++i) {
            TQImage* image = TQImage::imageWithFile(kTiles, Rect(float(i % 4 * 16), float(i / 4 % 4 * 16), 16, 16));
            image->setPosition(float(i % 40 * 14), float(i / 40 * 14));
            parent->addChild(image);
        }
        director.step();
        return parent;
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    Scene* scene = nullptr;
};

// The plain grid and the batched one in one scene, each drawn alone in its turn, round after round.
void BM_FrameOfThousandImages(benchmark::State& state)
{
    enum { Plain, Batched };
    constexpr int kFramesPerRound = 5;
    ImageScene images;
    TQNode* grids[] = {images.addImages(false), images.addImages(true)};
    FrameCapture capture;
    BestTimes best(2);
    double quads[2] = {0, 0};
    for (auto _ : state) {
        for (int shown : {Plain, Batched}) {
            grids[Plain]->setIsVisible(shown == Plain);
            grids[Batched]->setIsVisible(shown == Batched);
            images.director.step();
            best.time(shown, [&] { images.director.step(kFramesPerRound); });
            quads[shown] = static_cast<double>(capture.recorder().count(DrawCommand::TexturedQuad));
        }
    }
    state.counters["plain_ms"] = best.best(Plain) * 1e3 / kFramesPerRound;
    state.counters["batched_ms"] = best.best(Batched) * 1e3 / kFramesPerRound;
    state.counters["plain_quads"] = quads[Plain];
    state.counters["batched_quads"] = quads[Batched];
    state.counters["batched/plain"] = best.ratio(Batched, Plain);
}
BENCHMARK(BM_FrameOfThousandImages)->Iterations(60)->Unit(benchmark::kMillisecond);

// The batch's steady frame on the software renderer alone (the recorder lists every quad it is handed).
void BM_BatchFrameAllocations(benchmark::State& state)
{
    ImageScene images;
    images.addImages(true);
    SoftwareRenderer::shared()->attachToDirector();
    images.director.step(3);
    unsigned long long before = AllocationCounter::total();
    for (auto _ : state)
        images.director.step();
    state.counters["allocations_per_frame"] =
        static_cast<double>(AllocationCounter::total() - before) / static_cast<double>(state.iterations());
    SoftwareRenderer::purgeShared();
}
BENCHMARK(BM_BatchFrameAllocations)->Unit(benchmark::kMillisecond);

// A format-2 sheet of 500 frames, every other one rotated, each trimmed.
std::string bigSheet()
{
    std::string frames;
    for (int i = 0; i < kSheetFrames; ++i) {
        const int x = i % 25 * 10, y = i / 25 * 10;
        frames += "<key>f" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                  "," + std::to_string(y) + "},{8,6}}</string><key>offset</key><string>{1,0}</string>"
                  "<key>rotated</key>" + (i % 2 ? "<true/>" : "<false/>") +
                  "<key>sourceColorRect</key><string>{{1,1},{8,6}}</string><key>sourceSize</key><string>{10,8}"
                  "</string></dict>";
    }
    return "<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
           "<string>big.png</string></dict></dict></plist>";
}

struct SheetScene {
    SheetScene()
    {
        roots.writeResource("common/ui/plist/big.plist", bigSheet());
        roots.writePng("common/ui/img/big.png", 256, 256, tilePixel);
        manualLoader();
        Scene* scene = director.runScene();
        image = TQImage::image();
        scene->addChild(image);
    }
    ~SheetScene() { purgePictures(); }
    double timedRequest(int frame)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(image->setImage("big", ("f" + std::to_string(frame)).c_str()));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The requests made so far are dropped unanswered, outside the timing.
    void dropRequests()
    {
        TQAsyncLoader::purgeShared();
        manualLoader();
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    TQImage* image = nullptr;
};

// The first request: the sheet is read.
void BM_FirstSheetFrameRequest(benchmark::State& state)
{
    SheetScene sheet;
    for (auto _ : state) {
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        AutoreleasePool::shared().drain();
        state.SetIterationTime(sheet.timedRequest(0));
        sheet.dropRequests();
    }
}
BENCHMARK(BM_FirstSheetFrameRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 200 later requests, for other frames of the kept sheet (the time is the 200 together).
void BM_LaterSheetFrameRequest(benchmark::State& state)
{
    SheetScene sheet;
    sheet.timedRequest(0);
    StringObjectDictionary* kept = SpriteFrameCache::sharedSpriteFrameCache()->sheetDictionary(
        sheet.roots.resourceDir() + "common/ui/plist/big.plist");
    kept->retain(); // alive, so a sheet read again could never come back at its address
    int frame = 1;
    for (auto _ : state) {
        double seconds = 0;
        for (int i = 0; i < kLaterRequests; ++i)
            seconds += sheet.timedRequest(frame++ % kSheetFrames);
        state.SetIterationTime(seconds);
        sheet.dropRequests();
    }
    const bool readOnce = SpriteFrameCache::sharedSpriteFrameCache()->sheetDictionary(
                              sheet.roots.resourceDir() + "common/ui/plist/big.plist") == kept;
    state.counters["sheet_reads"] = readOnce ? 1 : 2;
    kept->release();
}
BENCHMARK(BM_LaterSheetFrameRequest)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const std::string frames = "BM_FrameOfThousandImages/iterations:60";
        const std::string first = "BM_FirstSheetFrameRequest/manual_time";
        const std::string later = "BM_LaterSheetFrameRequest/manual_time";
        const std::string allocations = "BM_BatchFrameAllocations";
        reporter.checkAtMost("batched frame / plain frame", frames, reporter.counter(frames, "batched/plain"), 1.5);
        reporter.checkAtMost("allocations per batched frame", allocations,
                             reporter.counter(allocations, "allocations_per_frame"), 0);
        reporter.checkAtMost("later sheet request / first", {later, first},
                             reporter.time(later) / kLaterRequests / reporter.time(first), 0.25);
        reporter.checkAtMost("sheet reads", later, reporter.counter(later, "sheet_reads"), 1);
    });
}
