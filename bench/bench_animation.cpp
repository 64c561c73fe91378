// Frame-animation benchmarks: 200 playing animation nodes drawn by the software renderer, frames at time scale 4
// against frames at time scale 1 in the same run (a faster clock must cost nothing per frame: at most 1.25 times),
// and no heap allocation in a steady frame at either scale. Best rounds taken in turn.
#include "AllocationCounter.h"
#include "AutoreleasePool.h"
#include "BestTimes.h"
#include "HeadlessDirector.h"
#include "RecordingReporter.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SoftwareRenderer.h"
#include "SpriteFrameCache.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace TQEngine;

namespace {
// Builds one scene of animation nodes, times rounds of frames alternately at the two time scales,
// and publishes the results as counters that main reads back by name and holds against limits. The
// scene stays alive through all rounds, so both scales run on the same nodes. Allocations are read
// from process-wide totals, so anything else allocating during a round is counted too.
constexpr int kNodes = 200;
constexpr int kFramesPerRound = 30;
constexpr int kGroup = 9;
constexpr int kAnimationFrames = 8;

// Eight 32x32 frames of 0.05 s side by side.
std::string groupFile()
{
    std::string frames;
    // Frame 2, for example, gets the rectangle {{64,0},{32,32}}.
    for (int i = 0; i < kAnimationFrames; ++i)
        frames += "<dict><key>rect</key><string>{{" + std::to_string(i * 32) + ",0},{32,32}}</string></dict>";
    return "<plist><dict><key>animations</key><dict><key>1</key><dict><key>picture</key><string>9.png</string>"
           "<key>frameDuration</key><real>0.05</real><key>frames</key><array>" +
           frames + "</array></dict></dict></dict></plist>";
}

// The terms stay below 256 within the picture (at most 248, 248 and 210), so no channel spills
// into the next. Texel (40, 3) gives 64, 24, 30 and 255, or 0x40181eff.
uint32_t pictureTexel(int x, int y) { return uint32_t(x % 32 * 8) << 24 | uint32_t(y * 8) << 16 | uint32_t(x / 32 * 30) << 8 | 0xffu; }

// 200 scaled animation nodes in a grid over the window, each started at another frame.
struct AnimationScene {
    AnimationScene()
    {
        // The 9 in both file names has to agree with kGroup, and both files must exist before the
        // factory is asked for an animation.
        roots.writePng(std::string(TQAnimationFactory::kFolder) + "9.png", 32 * kAnimationFrames, 32, pictureTexel);
        roots.writeResource(std::string(TQAnimationFactory::kFolder) + "9.plist", groupFile());
        Scene* scene = director.runScene();
        SoftwareRenderer::shared()->attachToDirector();
        for (int i = 0; i < kNodes; ++i) {
            TQAnimation* animation =
                TQAnimationFactory::getSingleton()->generateAnimationFormPlist(kGroup, 1, EnumFrameAnchorCenter);
            TQAnimationNode* node = TQAnimationNode::nodeWithAnimation(animation, false);
            // A node that could not be made is left out of the count, which the benchmark then
            // reports as an error.
            if (!node)
                continue;
            node->setCurrentFrameIndex(static_cast<unsigned char>(i % kAnimationFrames));
            // Twenty nodes to a row: node 25 sits in column 5 of row 1, at (160, 36).
            node->setPosition(float(i % 20 * 32), float(i / 20 * 36));
            scene->addChild(node);
            ++made;
        }
        // These frames run before any round, keeping work done only on the first frames out of the
        // figures.
        director.step(3);
    }
    ~AnimationScene()
    {
        // The body runs before the members are destroyed, so the director and the temporary files
        // still exist during the purges. The pool is drained last, to release what the purges may
        // have left in it.
        SoftwareRenderer::purgeShared();
        TQAnimationFactory::purgeSingleton();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    int made = 0;
};

void BM_AnimationNodeFrames(benchmark::State& state)
{
    AnimationScene scene;
    if (scene.made != kNodes)
        state.SkipWithError("the animation nodes could not be made");
    const float scales[2] = {1, 4};
    BestTimes best(2);
    unsigned long long allocations = 0;
    for (auto _ : state)
        for (int i = 0; i < 2; ++i) {
            Scheduler::sharedScheduler()->setTimeScale(scales[i]);
            scene.director.step(); // the scale's first frame, outside the count
            // Read outside the timed call, so the time covers the frames alone. Allocations add up
            // over all rounds, while only the best time is kept.
            const unsigned long long before = AllocationCounter::total();
            best.time(i, [&] { scene.director.step(kFramesPerRound); });
            allocations += AllocationCounter::total() - before;
        }
    state.counters["ms/frame_scale1"] = best.best(0) * 1e3 / kFramesPerRound;
    state.counters["ms/frame_scale4"] = best.best(1) * 1e3 / kFramesPerRound;
    state.counters["scale4/scale1"] = best.ratio(1, 0);
    // Twenty iterations of two 30-frame rounds make 1,200 frames, so a single allocation shows as
    // about 0.0008 and already breaks the limit of 0.
    state.counters["allocs/frame"] =
        double(allocations) / (double(state.iterations()) * 2 * kFramesPerRound);
}
// The fixed iteration count becomes part of the benchmark's name, so main's string must change
// with it.
BENCHMARK(BM_AnimationNodeFrames)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* frames = "BM_AnimationNodeFrames/iterations:20";
        reporter.checkAtMost("frame at time scale 4 / at time scale 1", frames,
                             reporter.counter(frames, "scale4/scale1"), 1.25);
        reporter.checkAtMost("heap allocations a steady frame", frames, reporter.counter(frames, "allocs/frame"), 0);
    });
}
