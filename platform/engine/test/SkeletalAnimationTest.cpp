// The skeletal runtime: its two files, tracks stepped in the tick, events, completions, flips and the box.
#include "AutoreleasePool.h"
#include "EngineLog.h"
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "HeadlessDirector.h"
#include "ParamName.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SkeletalAnimation.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <string>
#include <vector>

namespace {
// A region is x, y, width and height in the picture's pixels. "walk-1" runs from 32 to 64, the
// full width of the hero.png that SetUp writes, so widening either region means enlarging that
// picture too.
const char* const kAtlas = "# the hero\npicture = hero.png\nstand = 0, 0, 32, 48\nwalk-1 = 32, 0, 32, 48\n";
// The events of "walk" are listed out of time order (0.25, 0, 0.5), while the tests expect them at
// 0, 0.25 and 0.5. "start" and "end" give no values and arrive with 0, 0.0 and an empty text.
// "idle" has neither frames nor events, so a completion is all it reports.
const char* const kSkeleton = R"({"width": 64, "height": 96, "animations": [
    {"name": "walk", "duration": 0.5, "frames": ["walk-1", "stand"],
     "events": [{"time": 0.25, "name": "step", "int": -3, "float": 0.5, "string": "left"},
                {"time": 0, "name": "start"}, {"time": 0.5, "name": "end"}]},
    {"name": "idle", "duration": 0.1}]})";

// Red in the left half of the region "stand", blue elsewhere.
uint32_t leftRed(int x, int) { return x < 16 ? 0xff0000ffu : 0x0000ffffu; }

// Records what the skeleton reports, and can act on it.
struct Listener : EngineObject {
    void onComplete(SkeletalTrackEntry* entry)
    {
        // Logged before the action runs, since the action may replace the animation or take the
        // skeleton out of the scene.
        log.push_back("complete " + entry->getAnimationName());
        if (onCompleteDo)
            onCompleteDo(entry);
    }
    void onEvent(SkeletalTrackEntry* entry, const SkeletalEvent* event)
    {
        // std::to_string gives 0.5 as "0.500000", and the first three characters keep "0.5". An
        // event without a text leaves a blank at the end, as in "walk:start 0 0.0 ".
        log.push_back(entry->getAnimationName() + ":" + event->name + " " + std::to_string(event->intValue) + " " +
                      std::to_string(event->floatValue).substr(0, 3) + " " + event->stringValue);
        if (onEventDo)
            onEventDo(entry);
    }
    // Both callbacks write to one list, so a test can check how events and completions interleave.
    std::vector<std::string> log;
    // Empty unless a test sets them. They are tested before the call because calling an empty
    // std::function throws.
    std::function<void(SkeletalTrackEntry*)> onCompleteDo, onEventDo;
};

struct SkeletalAnimationTest : ::testing::Test {
    // The picture must be on disk before a skeleton is made. At 64 × 48 it holds both regions of
    // kAtlas side by side.
    void SetUp() override { roots.writePng("common/spine/hero/hero.png", 64, 48, leftRed); }
    void TearDown() override
    {
        // Gives back the reference that came with new. The listener is counted, so it is released
        // and not deleted.
        listener.release();
        // The cache is shared by the whole process; purging it keeps one test's hero.png from
        // being served to the next test, which writes its own.
        TextureCache::purgeSharedTextureCache();
        // Runs while the director and the roots still exist, as gtest calls TearDown before the
        // fixture's members are destroyed.
        AutoreleasePool::shared().drain();
    }
    // A skeleton in the running scene, reporting to the listener.
    SkeletalAnimation* running(const char* json = kSkeleton)
    {
        // The directory is joined with the atlas's picture name: "common/spine/hero/" and
        // "hero.png" give the path that SetUp wrote.
        SkeletalAnimation* skeleton = SkeletalAnimation::createWithData(json, kAtlas, "common/spine/hero/");
        if (!skeleton)
            return nullptr;
        // In the running scene the skeleton is ticked and drawn by director.step().
        scene->addChild(skeleton);
        skeleton->setCompleteListener(&listener, skeletalCompleteSelector(&Listener::onComplete));
        skeleton->setEventListener(&listener, skeletalEventSelector(&Listener::onEvent));
        return skeleton;
    }

    // Must stay above scene, whose initialiser calls it: members are made in the order of their
    // declaration. The flip and box tests count on a content scale of 2, where point (100, 20) is
    // pixel (200, 40).
    HeadlessDirector director{2};
    TempResourceRoots roots;
    Scene* scene = director.runScene();
    Listener& listener = *new Listener();
};

// One pair of files to be refused. A case about the JSON is paired with kAtlas, a case about the
// atlas with kSkeleton.
struct BadFiles {
    const char* name;
    const char* json;
    const char* atlas;
};

// Takes the picture and the clean-up from the plain fixture; WithParamInterface adds GetParam() to
// a fixture that already derives from ::testing::Test.
struct SkeletalFileRefusalTest : SkeletalAnimationTest, ::testing::WithParamInterface<BadFiles> {};
} // namespace

TEST_P(SkeletalFileRefusalTest, BuildsNothingAndSaysWhy)
{
    // Without this, a message left by an earlier case could satisfy the check below.
    EngineLog::clearRecent();
    EXPECT_EQ(SkeletalAnimation::createWithData(GetParam().json, GetParam().atlas, "common/spine/hero/"), nullptr);
    EXPECT_TRUE(EngineLog::contains("skeleton: ")) << GetParam().name;
}

// Some cases sit on numbers: 3000000000 is past the largest 32-bit int, 2147483647; an event at 2
// lies after a duration of 1; a region from 40 and 32 wide ends at 72, outside the 64-pixel
// picture.
INSTANTIATE_TEST_SUITE_P(
    Skeletons, SkeletalFileRefusalTest,
    ::testing::Values(
        BadFiles{"not json", "{\"width\": 64,", kAtlas}, BadFiles{"a list", "[1, 2]", kAtlas},
        BadFiles{"no width", R"({"height": 9})", kAtlas}, BadFiles{"zero height", R"({"width": 9, "height": 0})", kAtlas},
        BadFiles{"width as text", R"({"width": "9", "height": 9})", kAtlas},
        BadFiles{"animations not a list", R"({"width": 9, "height": 9, "animations": {}})", kAtlas},
        BadFiles{"negative duration", R"({"width": 9, "height": 9, "animations": [{"name": "a", "duration": -1}]})", kAtlas},
        BadFiles{"unnamed animation", R"({"width": 9, "height": 9, "animations": [{"duration": 1}]})", kAtlas},
        BadFiles{"named twice", R"({"width": 9, "height": 9, "animations": [{"name": "a", "duration": 1},
                                    {"name": "a", "duration": 2}]})", kAtlas},
        BadFiles{"frame of no region", R"({"width": 9, "height": 9, "animations": [{"name": "a", "duration": 1,
                                           "frames": ["stand", "fly"]}]})", kAtlas},
        BadFiles{"event after the end", R"({"width": 9, "height": 9, "animations": [{"name": "a", "duration": 1,
                                            "events": [{"time": 2, "name": "e"}]}]})", kAtlas},
        BadFiles{"fractional int", R"({"width": 9, "height": 9, "animations": [{"name": "a", "duration": 1,
                                      "events": [{"time": 0, "name": "e", "int": 1.5}]}]})", kAtlas},
        BadFiles{"int out of range", R"({"width": 9, "height": 9, "animations": [{"name": "a", "duration": 1,
                                        "events": [{"time": 0, "name": "e", "int": 3000000000}]}]})", kAtlas},
        BadFiles{"nested too deeply", R"({"width": 9, "height": 9, "x": [[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]})", kAtlas},
        BadFiles{"atlas without picture", kSkeleton, "stand = 0, 0, 32, 48\n"},
        BadFiles{"atlas line without equals", kSkeleton, "picture = hero.png\nstand 0 0 32 48\n"},
        BadFiles{"empty region", kSkeleton, "picture = hero.png\nstand = 0, 0, 0, 48\n"},
        BadFiles{"fractional region", kSkeleton, "picture = hero.png\nstand = 0.5, 0, 8, 48\n"},
        BadFiles{"region outside the picture", kSkeleton, "picture = hero.png\nstand = 40, 0, 32, 48\n"},
        BadFiles{"missing picture", kSkeleton, "picture = nobody.png\n"},
        BadFiles{"picture outside the roots", kSkeleton, "picture = ../../../hero.png\n"}),
    ParamName<BadFiles>());

TEST_F(SkeletalAnimationTest, EventsArriveAtTheirTimesWithTheirValuesAndAPassCompletesOnce)
{
    SkeletalAnimation* skeleton = running();
    ASSERT_NE(skeleton, nullptr);
    SkeletalTrackEntry* entry = skeleton->setAnimation(0, "walk", false);
    ASSERT_NE(entry, nullptr);
    // The event at time 0 is due at once, yet it waits for the next tick, so a caller is not
    // called back from within setAnimation.
    EXPECT_TRUE(listener.log.empty()); // nothing inside the call
    director.step();
    EXPECT_EQ(listener.log, std::vector<std::string>{"walk:start 0 0.0 "});
    EXPECT_EQ(skeleton->currentRegion(), "walk-1");
    // 16 ticks so far. 15 would land on 0.25 s itself, where float rounding decides whether the
    // event is due.
    director.step(15); // 0.2667 s
    EXPECT_EQ(listener.log.back(), "walk:step -3 0.5 left");
    EXPECT_EQ(skeleton->currentRegion(), "stand");
    // 46 ticks are 0.7667 s, well past the end. The event at 0.5, the very end, still comes, and
    // it comes before the completion.
    director.step(30);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"walk:start 0 0.0 ", "walk:step -3 0.5 left", "walk:end 0 0.0 ",
                                                      "complete walk"}));
    EXPECT_TRUE(entry->isComplete());
    EXPECT_EQ(skeleton->getCurrent(0), entry); // it rests on its last frame
    EXPECT_EQ(skeleton->currentRegion(), "stand");
}

TEST_F(SkeletalAnimationTest, ALoopCompletesEveryPassAndReportsItsEventsAgain)
{
    SkeletalAnimation* skeleton = running();
    skeleton->setAnimation(1, "walk", true);
    director.step(31); // 0.5167 s: one pass and the start of the next
    // The tick that crosses the end reports the old pass's last event, then the completion, then
    // the new pass's event at time 0.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"walk:start 0 0.0 ", "walk:step -3 0.5 left", "walk:end 0 0.0 ",
                                                      "complete walk", "walk:start 0 0.0 "}));
    // The flag tells that an entry has finished for good, so a looping one stays incomplete
    // although it has reported a completion.
    EXPECT_FALSE(skeleton->getCurrent(1)->isComplete());
}

TEST_F(SkeletalAnimationTest, AnUnknownNameCompletesAtTheNextTickAndLeavesItsTrack)
{
    SkeletalAnimation* skeleton = running();
    EngineLog::clearRecent();
    // An unknown name still gets an entry, so code that waits for the completion goes on. The loop
    // flag does not make it repeat: it completes once and the track is empty.
    SkeletalTrackEntry* entry = skeleton->setAnimation(0, "fly", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(EngineLog::contains("skeleton: no animation fly"));
    EXPECT_TRUE(listener.log.empty());
    director.step();
    EXPECT_EQ(listener.log, std::vector<std::string>{"complete fly"});
    EXPECT_EQ(skeleton->getCurrent(0), nullptr);
    director.step(5);
    EXPECT_EQ(listener.log.size(), 1u);
    // An empty name or a negative track gets no entry at all, unlike an unknown name, so callers
    // must expect null here.
    EXPECT_EQ(skeleton->setAnimation(0, "", false), nullptr);
    EXPECT_EQ(skeleton->setAnimation(-1, "walk", false), nullptr);
}

TEST_F(SkeletalAnimationTest, TheOwnTimeScaleMultipliesTheSchedulers)
{
    SkeletalAnimation* skeleton = running();
    skeleton->setTimeScale(2);
    Scheduler::sharedScheduler()->setTimeScale(1.5f);
    skeleton->setAnimation(0, "idle", false);
    director.step(2); // 2 × 1/60 × 3 = 0.1 s
    EXPECT_EQ(listener.log, std::vector<std::string>{"complete idle"});
    // Unusable scales are ignored and the last good one stays. NaN needs its own care, because a
    // plain "less than zero" test is false for it.
    skeleton->setTimeScale(-1);
    skeleton->setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(skeleton->getTimeScale(), 2);
}

TEST_F(SkeletalAnimationTest, ListenersMayReplaceTheAnimationOrRemoveTheSkeletonMidTick)
{
    SkeletalAnimation* skeleton = running();
    // Replaces the walk while its own event is being reported. "idle" has no events, so the action
    // does not run again.
    listener.onEventDo = [skeleton](SkeletalTrackEntry*) { skeleton->setAnimation(0, "idle", false); };
    skeleton->setAnimation(0, "walk", false);
    // 40 ticks are 0.6667 s, enough for the walk to have reported its events at 0.25 and 0.5 had
    // it stayed on the track.
    director.step(40);
    // The replaced walk reports nothing after the event that replaced it.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"walk:start 0 0.0 ", "complete idle"}));

    listener.log.clear();
    listener.onEventDo = nullptr;
    listener.onCompleteDo = [skeleton](SkeletalTrackEntry*) { skeleton->removeFromParentAndCleanup(true); };
    skeleton->setAnimation(0, "idle", false);
    // Both tracks end in the same tick. Track 0 reports first and its listener removes the
    // skeleton, so track 1 must stay silent.
    skeleton->setAnimation(1, "idle", false);
    skeleton->retain(); // to look at it afterwards
    director.step(10);
    EXPECT_EQ(skeleton->getParent(), nullptr);
    EXPECT_EQ(listener.log, std::vector<std::string>{"complete idle"}); // the second track went with it
    skeleton->release();
}

TEST_F(SkeletalAnimationTest, FlipsReadAsOneOrZeroAndMirrorTheDrawnRegion)
{
    FrameCapture capture;
    SkeletalAnimation* skeleton = running();
    skeleton->setPosition(Point(100, 20));
    EXPECT_EQ(skeleton->getFlipX(), 0);
    skeleton->setFlipX(true);
    skeleton->setFlipY(true);
    EXPECT_EQ(skeleton->getFlipX(), 1);
    EXPECT_EQ(skeleton->getFlipY(), 1);
    director.step();
    auto quads = capture.recorder().quadsWithTexture(skeleton->getTexture());
    ASSERT_EQ(quads.size(), 1u);
    // The rest region "stand" is drawn over the figure: 64 × 96 of the picture's pixels, centred on x, at (200, 40)
    // pixels, so (168..232, 40..136); mirrored, its red half shows on the right.
    EXPECT_EQ(quads[0].points[1], Point(168, 40));
    // Points 1 and 2 are still the lower left and the upper right corner with both flips on.
    EXPECT_EQ(quads[0].points[2], Point(232, 136));
    // Stretched to 64 pixels, the red half is 32 wide: 168..200 unflipped, 200..232 mirrored. So x
    // = 170 is blue and x = 230 red.
    EXPECT_EQ(framePixel(170, 42), 0x0000ffffu);
    EXPECT_EQ(framePixel(230, 134), 0xff0000ffu);
}

TEST_F(SkeletalAnimationTest, TheBoundingBoxIsTheFigureInTheParentsPixels)
{
    SkeletalAnimation* skeleton = running();
    skeleton->setPosition(Point(100, 20));
    // The position is the middle of the figure's bottom edge: the box starts at 100 · 2 - 16 = 184
    // across and at 20 · 2 = 40 up.
    skeleton->setScale(0.5f);
    // 64 × 96 pixels are 32 × 48 points at content scale 2; halved, centred on (100, 20) points.
    EXPECT_EQ(skeleton->getBoundingBoxInPixels(), Rect(184, 40, 32, 48));
}
