// Background and foreground of the game: the sound and the Director, and which Lua global the return calls for
// each state of the server connection.
#include "GameApplication.h"

#include "AudioEngine.h"
#include "AudioMgr.h"
#include "Director.h"
#include "EngineLog.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "LoopbackPeer.h"
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "ParamName.h"
#include "PlatformRunLock.h"
#include "PoolDrainingTest.h"
#include "Scheduler.h"
#include "ScriptEngineManager.h"
#include "TQDataTransThread.h"
#include "TempResourceRoots.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {
using EffectState = AudioEngine::EffectState;

// Shared by the sound, timer and connection tests. No test here calls didFinishLaunching; each
// drives the background and foreground methods directly on a headless Director.
class GameApplicationTest : public PoolDrainingTest {
protected:
    void SetUp() override { EngineLog::setEcho(false); }
    void TearDown() override
    {
        // The engine ends while the temporary sound files still exist, since the fixture's members
        // are destroyed only after TearDown.
        AudioEngine::end();
        PoolDrainingTest::TearDown();
    }
    TempResourceRoots roots;
    HeadlessDirector stage;
    GameApplication application;
};

struct SoundCase {
    const char* name;
    bool music, effects;
};

// GoogleTest finds this by argument type and shows the row's name in a failure instead of its raw
// bytes.
void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class GameApplicationSoundTest : public GameApplicationTest, public ::testing::WithParamInterface<SoundCase> {};

// Checks each switch on its own after the background and again after the return, so a mix-up of
// the music and effect switches fails in the rows where they differ.
TEST_P(GameApplicationSoundTest, BackgroundPausesMusicAndStopsEffectsOnlyWhereSwitchedOn)
{
    const SoundCase& c = GetParam();
    AudioMgr* sound = AudioMgr::getSingleton();
    sound->setMusicSet(c.music);
    sound->setEffectSet(c.effects);
    // Played past the switches, so each switch alone decides what the background does.
    AudioEngine* audio = AudioEngine::sharedEngine();
    audio->playBackgroundMusic(roots.writeResource("sound/theme.ogg", "music").c_str(), true);
    // Looped, so the effect cannot end by itself and be mistaken for one that the background
    // stopped.
    const unsigned int effect = audio->playEffect(roots.writeResource("sound/hit.ogg", "effect").c_str(), true);
    ASSERT_NE(effect, 0u);

    application.didEnterBackground();
    EXPECT_EQ(audio->isBackgroundMusicPaused(), c.music);
    EXPECT_EQ(audio->isBackgroundMusicPlaying(), !c.music);
    EXPECT_EQ(audio->effectState(effect), c.effects ? EffectState::None : EffectState::Playing);
    Director* director = stage.director();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());

    // Music the switch keeps off stays as it was, here paused.
    if (!c.music)
        audio->pauseBackgroundMusic();
    application.willEnterForeground();
    // In MusicOnly the background paused the music and the return plays it again. In EffectsOnly
    // the test itself paused it, and it must stay paused because the switch is off.
    EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.music);
    EXPECT_EQ(audio->effectState(effect), c.effects ? EffectState::None : EffectState::Playing);
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
}

// All four combinations of the two switches.
INSTANTIATE_TEST_SUITE_P(Switches, GameApplicationSoundTest,
    ::testing::Values(SoundCase {"BothOn", true, true}, SoundCase {"MusicOnly", true, false},
                      SoundCase {"EffectsOnly", false, true}, SoundCase {"BothOff", false, false}),
    ParamName<SoundCase>());

// Counts the frames in which the timer fired.
class Ticker : public EngineObject {
public:
    void tick(float) { ++ticks; }
    int ticks = 0;
};

class CountedEntry : public EngineObject {
public:
    void run() { ++runs; }
    // Static, so the test can read the count without holding the entry, which another thread
    // makes; atomic, so it may be touched from more than one thread.
    static std::atomic<int> runs;
};
std::atomic<int> CountedEntry::runs {0};

// One frame before the background gives one tick. Thirty steps while away add no frame, tick or
// queued run, and the first step after the return gives the second tick and the single run of the
// waiting entry.
TEST_F(GameApplicationTest, NothingRunsBetweenBackgroundAndForeground)
{
    // Launch makes this call in the game; the test skips launch, so it makes the call itself.
    PlatformRunLock::getSingleton()->init();
    auto* ticker = new Ticker();
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&Ticker::tick), ticker, 0, false);
    stage.step();
    EXPECT_EQ(ticker->ticks, 1);

    application.didEnterBackground();
    // An Android thread queues an entry while the game is away.
    std::thread([] {
        // The thread is joined before the steps below, so the entry is surely queued by then and a
        // count of 0 shows that it was held back, not that it came late.
        auto* entry = new CountedEntry();
        PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&CountedEntry::run), entry);
    }).join();
    const unsigned long long frames = stage.director()->getFrameCount();
    stage.step(30);
    EXPECT_EQ(stage.director()->getFrameCount(), frames);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_EQ(CountedEntry::runs, 0);

    application.willEnterForeground();
    stage.step();
    EXPECT_EQ(ticker->ticks, 2);
    EXPECT_EQ(CountedEntry::runs, 1);
    // The timer is taken off the scheduler before the test drops its own reference to the ticker.
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&Ticker::tick), ticker);
    ticker->release();
}

// The states that willEnterForeground tells apart: no connect call made, thread ended, thread
// running with a null client, client present but not connected, and fully connected.
enum class Link { None, NotRunning, RunningWithoutClient, NotConnected, Connected };

// The host and port are written into the connection after the link state is set up, so a row can
// pair an ended thread with an empty host, for example.
struct ForegroundCase {
    const char* name;
    bool scriptsStarted;
    const char* host;
    unsigned short port; // the connected row keeps the peer's
    Link link;
    const char* called;
};

void PrintTo(const ForegroundCase& c, std::ostream* out) { *out << c.name; }

// Runs the return against a real Lua engine whose two resume functions record that they were
// called.
class GameApplicationForegroundTest : public GameApplicationTest,
                                      public ::testing::WithParamInterface<ForegroundCase> {
protected:
    void SetUp() override
    {
        GameApplicationTest::SetUp();
        ScriptEngineManager::sharedManager()->setScriptEngine(&scripts);
        // Each function appends its name, so a call to both would read as two names and fail,
        // while no call leaves the text empty.
        lua.run("called = ''"
                " function Connect_ReSume() called = called .. 'Connect_ReSume;' end"
                " function TimeMgr_ReSume() called = called .. 'TimeMgr_ReSume;' end");
    }
    void TearDown() override
    {
        // Set before the stop, so that a resolver still waiting on the connection's thread returns
        // instead of using up its 10000 limit.
        release = true;
        Global::getMainTrans()->stop();
        ScriptEngineManager::sharedManager()->removeScriptEngine();
        GameApplicationTest::TearDown();
    }

    // Declared before lua, which is built on this engine's state and so must be destroyed first.
    LuaEngine scripts;
    LuaSnippet lua {scripts.luaState()};
    std::atomic<bool> release {false};
};

TEST_P(GameApplicationForegroundTest, AsksTheScriptsToResumeByTheStateOfTheConnection)
{
    const ForegroundCase& c = GetParam();
    // When false, the return leaves before it looks at the connection.
    Global::getSingleton()->setisInitLua(c.scriptsStarted);
    TQDataTransThread* connection = Global::getMainTrans();
    std::unique_ptr<LoopbackPeer> peer;
    // Holds the connection's client while RunningWithoutClient needs that pointer to be null.
    TQTcpClient* heldClient = nullptr;
    switch (c.link) {
    // Nothing is connected, yet the host and port written below are valid, so the result depends
    // on the connection's own state.
    case Link::None:
        break;
    case Link::NotRunning:
        // A connection that failed: its thread has ended, its client stays.
        connection->setResolver([](const std::string&, std::string& error) {
            error = "no such host";
            return std::vector<std::string> {};
        });
        ASSERT_TRUE(connection->connect("game.server", 4000));
        // Without this wait the thread might still be running at the call, and the row would test
        // another state.
        ASSERT_TRUE(waitUntil([connection] { return !connection->isRunning(); }));
        break;
    case Link::RunningWithoutClient:
    case Link::NotConnected:
        // A name that resolves only once the test lets it, so the thread stays between start and connection.
        connection->setResolver([this](const std::string&, std::string& error) {
            waitUntil([this] { return release.load(); }, 10000);
            error = "released";
            return std::vector<std::string> {};
        });
        ASSERT_TRUE(connection->connect("game.server", 4000));
        if (c.link == Link::RunningWithoutClient)
            std::swap(heldClient, connection->m_tcpClient);
        break;
    case Link::Connected:
        peer = std::make_unique<LoopbackPeer>(QEL_SOURCE_DIR);
        ASSERT_NE(peer->port(), 0);
        ASSERT_TRUE(connection->connect("127.0.0.1", peer->port()));
        // The peer's report and the client's own flag are awaited separately, as one side may see
        // the connection before the other does.
        ASSERT_EQ(peer->nextLine(), "accepted");
        ASSERT_TRUE(waitUntil([connection] { return connection->m_tcpClient->connected(); }));
        break;
    }
    // The connected row keeps the loopback address and the peer's port; its 4000 is not used.
    if (c.link != Link::Connected) {
        connection->m_host = c.host;
        connection->m_port = c.port;
    }

    application.willEnterForeground();
    EXPECT_EQ(lua.text("called"), c.called);

    // The client goes back before TearDown stops the connection, so the connection ends with the
    // pointer it made.
    if (heldClient)
        std::swap(heldClient, connection->m_tcpClient);
}

// The first three rows each fail one early check and call nothing. Of the rest, only a running
// thread with a connected client gives TimeMgr_ReSume.
INSTANTIATE_TEST_SUITE_P(Connections, GameApplicationForegroundTest,
    ::testing::Values(
        ForegroundCase {"ScriptsNotStarted", false, "game.server", 4000, Link::NotRunning, ""},
        ForegroundCase {"EmptyHost", true, "", 4000, Link::NotRunning, ""},
        ForegroundCase {"PortZero", true, "game.server", 0, Link::NotRunning, ""},
        ForegroundCase {"ThreadNotRunning", true, "game.server", 4000, Link::NotRunning, "Connect_ReSume;"},
        ForegroundCase {"NoConnectionMade", true, "game.server", 4000, Link::None, "Connect_ReSume;"},
        ForegroundCase {"RunningWithoutClient", true, "game.server", 4000, Link::RunningWithoutClient,
                        "Connect_ReSume;"},
        ForegroundCase {"ClientNotConnected", true, "game.server", 4000, Link::NotConnected, "Connect_ReSume;"},
        ForegroundCase {"Connected", true, "127.0.0.1", 4000, Link::Connected, "TimeMgr_ReSume;"}),
    ParamName<ForegroundCase>());
} // namespace
