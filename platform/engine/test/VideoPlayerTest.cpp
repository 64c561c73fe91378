// The video player: its file, its states reported at the next tick in order, the end after the duration.
#include "AutoreleasePool.h"
#include "EngineLog.h"
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"
#include "VideoPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Plays a half-second video described by a small property list, with a still picture in its place,
// and follows the player through its state and through listeners that write to a log. A call such
// as play or pause changes the state at once, but the listeners hear of it at the next step, in
// the order the changes happened. Time therefore has to be moved on with director steps before the
// log is read. Other tests cover damaged files, the picture's place in the window and hosts
// without playback.
uint32_t green(int, int) { return 0x00ff00ffu; }

// Derives from EngineObject so that its methods can be used as selector targets.
struct States : EngineObject {
    void playing() { log.push_back("playing"); }
    void paused() { log.push_back("paused"); }
    void stopped() { log.push_back("stopped"); }
    void completed()
    {
        log.push_back("completed");
        if (onCompleted)
            onCompleted();
    }
    std::vector<std::string> log;
    std::function<void()> onCompleted;
};

struct VideoPlayerTest : ::testing::Test {
    void SetUp() override
    {
        // The picture is named relative to the list itself: "intro.png" means the file in the
        // video directory.
        roots.writeResource("video/intro.plist", "<plist><dict><key>duration</key><real>0.5</real><key>picture</key>"
                                                 "<string>intro.png</string></dict></plist>");
        roots.writePng("video/intro.png", 4, 4, green);
        player = VideoPlayer::create();
        // A fatal failure in SetUp keeps the test body from running with a null player.
        ASSERT_NE(player, nullptr);
        scene->addChild(player);
        player->setStateListener(VideoPlayer::State::Playing, &states, callFuncSelector(&States::playing));
        player->setStateListener(VideoPlayer::State::Paused, &states, callFuncSelector(&States::paused));
        player->setStateListener(VideoPlayer::State::Stopped, &states, callFuncSelector(&States::stopped));
        player->setStateListener(VideoPlayer::State::Completed, &states, callFuncSelector(&States::completed));
    }
    void TearDown() override
    {
        // The setting is static and one test turns it off, so it is restored for whichever test
        // runs next.
        VideoPlayer::setPlaybackAvailable(true);
        states.release();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }

    HeadlessDirector director;
    TempResourceRoots roots;
    Scene* scene = director.runScene();
    VideoPlayer* player = nullptr;
    // Allocated with new because it is reference counted; TearDown releases it instead of deleting
    // it.
    States& states = *new States();
};
} // namespace

TEST_F(VideoPlayerTest, StatesReachTheirListenersAtTheNextTickInTheOrderTheyHappened)
{
    ASSERT_TRUE(player->setFileName("video/intro.plist"));
    player->play();
    player->pause();
    player->pause(); // not playing: nothing
    player->resume();
    EXPECT_TRUE(states.log.empty());
    // The state is already current although the log is still empty, because only the reports wait
    // for the tick.
    EXPECT_EQ(player->getState(), VideoPlayer::State::Playing);
    director.step();
    EXPECT_EQ(states.log, (std::vector<std::string>{"playing", "paused", "playing"}));
    player->stop();
    // Stopping twice reports once, so the log grows from three entries to four.
    player->stop();
    director.step();
    EXPECT_EQ(states.log.back(), "stopped");
    EXPECT_EQ(states.log.size(), 4u);
    EXPECT_EQ(player->getPlayTime(), 0);
}

TEST_F(VideoPlayerTest, TheEndIsReportedOnceTheDurationHasPlayedPausesNotCounting)
{
    ASSERT_TRUE(player->setFileName("video/intro.plist"));
    // At twice the speed each step counts for 1/30 s of play, so six steps give 0.2 s.
    Scheduler::sharedScheduler()->setTimeScale(2);
    player->play();
    director.step(6); // 0.2 s of play
    player->pause();
    // Counted as play, these steps would add a full second and run far past the half-second end.
    director.step(30);
    player->resume();
    director.step(8); // 0.4667 s
    EXPECT_EQ(player->getState(), VideoPlayer::State::Playing);
    // Play so far is 6 + 8 = 14 steps, or 0.4667 s. The fifteenth reaches 0.5 s, and the end is
    // both set and reported within that step.
    director.step();
    EXPECT_EQ(player->getState(), VideoPlayer::State::Completed);
    EXPECT_EQ(states.log, (std::vector<std::string>{"playing", "paused", "playing", "completed"}));
    player->play(); // from the start again
    director.step();
    EXPECT_EQ(states.log.back(), "playing");
}

TEST_F(VideoPlayerTest, ABadFileLeavesNothingToPlay)
{
    roots.writeResource("video/noduration.plist", "<plist><dict><key>picture</key><string>intro.png</string></dict></plist>");
    roots.writeResource("video/nopicture.plist", "<plist><dict><key>duration</key><real>1</real><key>picture</key>"
                                                 "<string>gone.png</string></dict></plist>");
    roots.writeResource("video/negative.plist", "<plist><dict><key>duration</key><real>-1</real></dict></plist>");
    // In turn: no duration, a picture that does not exist, a negative duration, and no file at
    // all.
    for (const char* file : {"video/noduration.plist", "video/nopicture.plist", "video/negative.plist", "video/none"})
        EXPECT_FALSE(player->setFileName(file)) << file;
    // Clearing the log first ties the message found below to this call to play.
    EngineLog::clearRecent();
    player->play();
    EXPECT_TRUE(EngineLog::contains("video: nothing to play"));
    director.step();
    // The refused play changed no state, so even after a tick there is nothing to report.
    EXPECT_TRUE(states.log.empty());
}

TEST_F(VideoPlayerTest, TheStillPictureFillsThePlayerAtItsWindowPlaceWhateverItsParent)
{
    FrameCapture capture;
    ASSERT_TRUE(player->setFileName("video/intro.plist"));
    player->removeFromParentAndCleanup(true);
    SceneNode* parent = SceneNode::node();
    // An ordinary child at (10, 20) would appear at (210, 220). The checks below look at (10, 20),
    // so the parent's place must not count.
    parent->setPosition(Point(200, 200));
    scene->addChild(parent);
    parent->addChild(player);
    player->setPosition(Point(10, 20));
    player->setContentSize(Size(30, 40));
    director.step();
    // The strip starts one pixel left of the player and ends one pixel right of it, on the row
    // just below its bottom edge, so it has to be empty.
    EXPECT_EQ(frameRows(9, 19, 32, 1, {0x00ff00ffu}), std::vector<std::string>{"................................"});
    // Thirty filled pixels between two empty ones: the 4x4 picture is stretched over x = 10 to 39.
    EXPECT_EQ(frameRows(9, 20, 32, 1, {0x00ff00ffu}), std::vector<std::string>{".aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa."});
    // The last pixel inside is 10 + 30 - 1 = 39 across and 20 + 40 - 1 = 59 up; the row at 60 lies
    // outside.
    EXPECT_EQ(framePixel(39, 59), 0x00ff00ffu);
    EXPECT_NE(framePixel(39, 60), 0x00ff00ffu);
}

TEST_F(VideoPlayerTest, NoPlayerIsMadeWhereVideoCannotPlay)
{
    VideoPlayer::setPlaybackAvailable(false);
    // Callers must be ready for null, as creation itself is what fails on such a host.
    EXPECT_EQ(VideoPlayer::create(), nullptr);
}
