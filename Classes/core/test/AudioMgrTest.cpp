// Sound by number: the music and effect switches, the last music number, the three effect forms, and the
// click sound that AudioMgr gives every button.
#include "AudioEngine.h"
#include "AudioMgr.h"
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "Scene.h"
#include "TQButton.h"
#include "TQString.h"
#include "TempResourceRoots.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using TQEngine::TQButton;

namespace {

// The path service hands out autoreleased names, which the pool frees after each test.
struct AudioMgrTest : PoolDrainingTest {
    // Only these four numbers have files; the tests use 604 and 10009 as numbers without one.
    void SetUp() override
    {
        for (int id : {0, 603, 10001, 10002})
            roots.writeResource("common/music/" + std::to_string(id) + ".mp3", "ID3");
        audio = AudioEngine::sharedEngine();
    }
    void TearDown() override
    {
        // Ends playback before the base class drains the pool and before the temporary files go.
        AudioEngine::end();
        PoolDrainingTest::TearDown();
    }
    // The full path the engine should report for a number, built the same way as the files SetUp
    // writes.
    std::string file(int id) const { return roots.resourceDir() + "common/music/" + std::to_string(id) + ".mp3"; }

    TempResourceRoots roots;
    AudioEngine* audio = nullptr;
};

// Follows the switch through off, on and off again: a number asked for while off is kept, not
// lost, and starts when the switch goes on.
TEST_F(AudioMgrTest, MusicOffRecordsTheNumberAndTurningItOnPlaysTheLastNumberLooped)
{
    AudioMgr* sound = AudioMgr::getSingleton();
    sound->setMusicSet(false);
    sound->playBackgroundMusic(10002);
    EXPECT_EQ(10002, sound->getLastId());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    sound->setMusicSet(true);
    EXPECT_TRUE(sound->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicLooping());
    EXPECT_EQ(file(10002), audio->backgroundMusicFile());

    sound->setMusicSet(false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Switching off stops the music and forgets its file instead of pausing it, which is why the
    // resume below has no effect.
    EXPECT_EQ("", audio->backgroundMusicFile());
    // Nothing is left to pause or resume.
    sound->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// The last number starts at 0 and is not treated as none: switching on looks for file 0, which
// SetUp provides so that the attempt can be seen.
TEST_F(AudioMgrTest, MusicOnRightAfterConstructionTriesNumberZero)
{
    AudioMgr* sound = AudioMgr::getSingleton();
    EXPECT_EQ(0, sound->getLastId());
    sound->setMusicSet(true);
    EXPECT_EQ(file(0), audio->backgroundMusicFile());
}

// The remembered number and the file in the engine can differ: after 10001 and then the missing
// 10009, the number is 10009 but the file is still that of 10001.
TEST_F(AudioMgrTest, AMusicNumberWithoutAFilePlaysNothingButIsRemembered)
{
    AudioMgr* sound = AudioMgr::getSingleton();
    sound->playBackgroundMusic(10001);
    sound->playBackgroundMusic(10009);
    EXPECT_EQ(10009, sound->getLastId());
    EXPECT_EQ(file(10001), audio->backgroundMusicFile());
}

// Covers the three overloads with the switch on and then off; a handle of 0 means that nothing was
// played.
TEST_F(AudioMgrTest, EffectsPlayByNumberByPathAndByUnresolvedPathOnlyWhileOn)
{
    AudioMgr* sound = AudioMgr::getSingleton();
    TQString unresolved("common/music/603.mp3");
    unsigned int byNumber = sound->playEffect(603);
    unsigned int looped = sound->playEffect("common/music/603.mp3", true);
    unsigned int byString = sound->playEffect(&unresolved, false);
    EXPECT_NE(0u, byNumber);
    EXPECT_NE(0u, looped);
    EXPECT_NE(0u, byString);
    EXPECT_TRUE(audio->isEffectLooping(looped));
    EXPECT_EQ(file(603), audio->effectFile(byString));
    EXPECT_EQ(0u, sound->playEffect(604));
    // The cast selects the TQString overload, which must accept null and answer 0.
    EXPECT_EQ(0u, sound->playEffect(static_cast<TQString*>(nullptr)));

    sound->setEffectSet(false);
    // Switching off also ends the effects already playing, here three, before any new one is
    // refused.
    EXPECT_EQ(0u, audio->effectCount());
    EXPECT_EQ(0u, sound->playEffect(603));
    EXPECT_EQ(0u, sound->playEffect("common/music/603.mp3", true));
    EXPECT_EQ(0u, sound->playEffect(&unresolved, false));
    EXPECT_EQ(0u, audio->effectCount());
}

TEST_F(AudioMgrTest, EffectHandlesPauseResumeAndStopThroughTheEngine)
{
    AudioMgr* sound = AudioMgr::getSingleton();
    // Looped, so the handle stays valid through the pause and resume checks.
    unsigned int handle = sound->playEffect(603, true);
    sound->pauseEffect(handle);
    EXPECT_EQ(AudioEngine::EffectState::Paused, audio->effectState(handle));
    sound->resumeAllEffects();
    EXPECT_EQ(AudioEngine::EffectState::Playing, audio->effectState(handle));
    sound->preloadEffect(603);
    EXPECT_TRUE(audio->isEffectPreloaded("common/music/603.mp3"));
    sound->unloadEffect(603);
    // Unloading does two things: it stops the handle still playing this file and drops the
    // preloaded sound.
    EXPECT_EQ(AudioEngine::EffectState::None, audio->effectState(handle));
    EXPECT_FALSE(audio->isEffectPreloaded("common/music/603.mp3"));
}

// Four clicks on one button, of which only the second may sound: the first comes before AudioMgr
// exists, the third with effects off, the fourth with the button's own flag off.
TEST_F(AudioMgrTest, AButtonClickPlaysEffect603OnlyOnceTheSoundServiceExistsAndWhileEffectsAreOn)
{
    HeadlessDirector director;
    Scene* scene = director.runScene();
    TQButton* button = TQButton::button();
    button->setContentSize(Size(100, 40));
    // With a size of 100 by 40 the middle lies at x 100 + 50 = 150 and y 100 + 20 = 120 from the
    // bottom, hence the 120 taken from the height below.
    button->setPosition(100, 100);
    scene->addChild(button);
    director.step();
    // Screen points, y down: the button's middle.
    const Point middle(150, HeadlessDirector::kHeightInPoints - 120);
    auto click = [&] {
        director.tap(middle);
        director.step(31);
    };

    click();
    EXPECT_EQ(0u, audio->effectCount());
    // This first use creates the sound service, and from here on a click has a sound.
    AudioMgr* sound = AudioMgr::getSingleton();
    click();
    ASSERT_EQ(1u, audio->effectCount());
    EXPECT_THAT(EngineLog::recentLines(), ::testing::Contains("audio: effect 1 " + file(603) + " plays once"));
    sound->setEffectSet(false);
    click();
    EXPECT_EQ(0u, audio->effectCount());
    // Effects are switched on again so that only the button's flag can silence the last click.
    sound->setEffectSet(true);
    button->setIsEffect(false);
    click();
    EXPECT_EQ(0u, audio->effectCount());
}

} // namespace
