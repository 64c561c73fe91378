// The headless audio module: names resolved through the roots, music and effect states, handles, channels.
#include "AudioEngine.h"
#include "EngineLog.h"
#include "PathResolver.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
using State = AudioEngine::EffectState;

// Points the resolver's Download and Resources roots at two folders under one TempDir, so a test
// decides what a name resolves to by writing files there. The tests drive the shared engine and
// read its state back: music file and flags, volumes, effect handles. Roots and engine are both
// process-wide, so SetUp sets them for every test and TearDown ends the engine before clearing the
// roots.
struct AudioEngineTest : ::testing::Test {
    void SetUp() override
    {
        PathResolver::shared().setRoot(PathResolver::Download, dir.makeDir("download"));
        PathResolver::shared().setRoot(PathResolver::Resources, dir.makeDir("res"));
        res("common/music/10002.mp3");
        res("common/music/603.mp3");
        audio = AudioEngine::sharedEngine();
    }
    void TearDown() override
    {
        AudioEngine::end();
        PathResolver::shared().clearRoots();
    }
    // The content is only the three bytes "ID3": these tests need a file that exists, not one that
    // holds sound.
    std::string res(const std::string& name) { return dir.write("res/" + name, "ID3"); }

    TempDir dir;
    AudioEngine* audio = nullptr;
};
} // namespace

TEST_F(AudioEngineTest, MusicPlaysTheResolvedFileAndAnUpdatedCopyWins)
{
    audio->playBackgroundMusic("common/music/10002.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicLooping());
    EXPECT_EQ(dir.file("res/common/music/10002.mp3"), audio->backgroundMusicFile());
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("audio: music " + dir.file("res/common/music/10002.mp3") + " plays looped"));

    // The copy is written after the first play, so the second play succeeds only if the name is
    // looked up again on every call. Both roots now hold the name, and the download root wins.
    std::string updated = dir.write("download/common/music/10002.mp3", "ID3");
    audio->playBackgroundMusic("common/music/10002.mp3");
    EXPECT_EQ(updated, audio->backgroundMusicFile());
    // The loop argument was left out this time. It defaults to false and replaces the looped state
    // of the music before.
    EXPECT_FALSE(audio->isBackgroundMusicLooping());
}

TEST_F(AudioEngineTest, AMusicNameThatDoesNotResolveChangesNothing)
{
    audio->playBackgroundMusic("common/music/10002.mp3", true);
    // Covers a missing file, a name with ".." whose target does exist, an empty name and null. The
    // cast gives all four items one type; a bare nullptr would stop the list's type from being
    // deduced. Each call passes false for looping, so a failed call that still touched the state
    // would show up in the looping check below.
    for (const char* name : {"common/music/1.mp3", "../res/common/music/10002.mp3", "", static_cast<const char*>(nullptr)})
        audio->playBackgroundMusic(name, false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicLooping());
    EXPECT_EQ(dir.file("res/common/music/10002.mp3"), audio->backgroundMusicFile());
}

TEST_F(AudioEngineTest, MusicPausesResumesAndStops)
{
    // Nothing has been played yet, so the resume has no paused music to bring back and must not
    // start any.
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("common/music/10002.mp3", true);
    audio->pauseBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // A plain stop ends the playing but keeps the file name. Passing true drops the name as well.
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->backgroundMusicFile().empty());
    audio->stopBackgroundMusic(true);
    EXPECT_TRUE(audio->backgroundMusicFile().empty());
    // Stopped music has nothing to resume.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, VolumesAreClampedAndNotANumberIsIgnored)
{
    struct Case {
        float given;
        float kept;
    };
    // Both volumes go back to 1 before each case, so "ignored" has a known result: the
    // not-a-number case must leave 1 in place. Below the range, -1 becomes 0; above it, 3 becomes
    // 1. The value 0.25 is exact in a float, so comparing with EXPECT_EQ is sound.
    for (Case c : {Case{0.25f, 0.25f}, Case{-1, 0}, Case{3, 1}, Case{std::nanf(""), 1}}) {
        audio->setBackgroundMusicVolume(1);
        audio->setEffectsVolume(1);
        audio->setBackgroundMusicVolume(c.given);
        audio->setEffectsVolume(c.given);
        EXPECT_EQ(c.kept, audio->getBackgroundMusicVolume()) << c.given;
        EXPECT_EQ(c.kept, audio->getEffectsVolume()) << c.given;
    }
}

TEST_F(AudioEngineTest, EffectsGetTheirOwnHandlesAndStates)
{
    // The same file played twice gives two separate effects. Handle 0 means that nothing was
    // started, so the missing 999.mp3 returns 0 and the count stays at 2.
    unsigned int once = audio->playEffect("common/music/603.mp3");
    unsigned int looped = audio->playEffect("common/music/603.mp3", true);
    EXPECT_NE(0u, once);
    EXPECT_NE(once, looped);
    EXPECT_EQ(0u, audio->playEffect("common/music/999.mp3"));
    EXPECT_EQ(2u, audio->effectCount());
    EXPECT_FALSE(audio->isEffectLooping(once));
    EXPECT_TRUE(audio->isEffectLooping(looped));
    EXPECT_EQ(dir.file("res/common/music/603.mp3"), audio->effectFile(once));

    audio->pauseEffect(once);
    EXPECT_EQ(State::Paused, audio->effectState(once));
    EXPECT_EQ(State::Playing, audio->effectState(looped));
    // One effect is already paused here. Pausing all must reach the other one, and resuming the
    // first alone afterwards leaves the looped one for resumeAllEffects.
    audio->pauseAllEffects();
    EXPECT_EQ(State::Paused, audio->effectState(looped));
    audio->resumeEffect(once);
    EXPECT_EQ(State::Playing, audio->effectState(once));
    audio->resumeAllEffects();
    EXPECT_EQ(State::Playing, audio->effectState(looped));

    audio->stopEffect(once);
    EXPECT_EQ(State::None, audio->effectState(once));
    EXPECT_EQ(1u, audio->effectCount());
    audio->stopAllEffects();
    EXPECT_EQ(0u, audio->effectCount());
}

TEST_F(AudioEngineTest, ANewEffectTakesTheChannelOfTheOldestOnePlayedOnce)
{
    // The looped effect is deliberately the oldest of all: a rule that took simply the oldest
    // channel would end it, and the check on it below would fail. The filling loop starts at 3
    // because three channels are taken already.
    unsigned int first = audio->playEffect("common/music/603.mp3", true);
    unsigned int oldestOnce = audio->playEffect("common/music/603.mp3");
    unsigned int nextOnce = audio->playEffect("common/music/603.mp3");
    for (unsigned int i = 3; i < AudioEngine::kEffectChannels; ++i)
        audio->playEffect("common/music/603.mp3", true);
    EXPECT_EQ(AudioEngine::kEffectChannels, audio->effectCount());

    // The channels are full, so this play ends oldestOnce, whose handle then reads None. The
    // younger nextOnce and the looped first one play on.
    unsigned int newest = audio->playEffect("common/music/603.mp3", true);
    EXPECT_NE(0u, newest);
    EXPECT_EQ(State::None, audio->effectState(oldestOnce));
    EXPECT_EQ(State::Playing, audio->effectState(nextOnce));
    EXPECT_EQ(State::Playing, audio->effectState(first));

    // With every channel looping, a further effect is refused.
    EXPECT_NE(0u, audio->playEffect("common/music/603.mp3", true));
    // The looped play just before took the channel of nextOnce, the last effect played once. No
    // channel can be given up now, so the result is 0 and the count stays full.
    EXPECT_EQ(0u, audio->playEffect("common/music/603.mp3"));
    EXPECT_EQ(AudioEngine::kEffectChannels, audio->effectCount());
}

TEST_F(AudioEngineTest, UnloadingAnEffectStopsItsSoundsAndForgetsThePreload)
{
    res("common/music/604.mp3");
    audio->preloadEffect("common/music/603.mp3");
    EXPECT_TRUE(audio->isEffectPreloaded("common/music/603.mp3"));
    // Two different files loop at once, which shows that unloading goes by file: 603 falls silent
    // and 604 plays on.
    unsigned int a = audio->playEffect("common/music/603.mp3", true);
    unsigned int b = audio->playEffect("common/music/604.mp3", true);
    audio->unloadEffect("common/music/603.mp3");
    EXPECT_FALSE(audio->isEffectPreloaded("common/music/603.mp3"));
    EXPECT_EQ(State::None, audio->effectState(a));
    EXPECT_EQ(State::Playing, audio->effectState(b));
}
