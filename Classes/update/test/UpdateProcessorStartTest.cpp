// The game's start: the script list, the per-frame loader with its pace and progress, its failures, and the
// hand-over to the scripts.
#include "UpdateProcessor.h"

#include "DataFileFixture.h"
#include "Director.h"
#include "EngineAlert.h"
#include "EngineLog.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "LanguageTextParser.h"
#include "LibcRandomSource.h"
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "PoolDrainingTest.h"
#include "Scene.h"
#include "Scheduler.h"
#include "ScriptEngineManager.h"
#include "TQInputStream.h"
#include "TQPath.h"
#include "TempResourceRoots.h"
#include "UpdateProgressView.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Runs the game's start on a headless director and checks what it queued, loaded, showed and
// called. The fixture writes a script list and enciphered scripts into temporary roots, start()
// calls startGame and registers two recording globals, and stepping the director then drives
// loadLuaOnTime frame by frame. Results come back through the Lua global ran, the scene's steps,
// the shown alerts and g_handOver. The list has to be on disk before start(). The processor, the
// Lua engine and Global outlive a test, so the tear-down purges them.
const std::string kBom = "\xEF\xBB\xBF";

// The update scene as the processor sees it: the steps it was shown.
class ProgressScene : public Scene, public UpdateProgressView {
public:
    void showResLabel(int step, int total) override { steps.push_back({step, total}); }
    void showDownLoadInfo(float, const TQString&) override {}
    void showUnZipInfo(unsigned int) override {}
    void showWaiting(bool) override {}
    std::vector<std::pair<int, int>> steps;
};

// Answers the given draws in turn, then the last one again.
class DrawnNumbers : public RandomSource {
public:
    explicit DrawnNumbers(std::vector<int> draws) : m_draws(std::move(draws)) {}
    float nextUnit() override { return 0; }
    void seed(std::uint64_t) override { m_next = 0; }
    int nextInt() override
    {
        // The list must not be empty, since this read is not guarded. The index stops at the last
        // draw: {19} answers 19 for ever.
        int draw = m_draws[m_next];
        if (m_next + 1 < m_draws.size())
            ++m_next;
        return draw;
    }

private:
    std::vector<int> m_draws;
    std::size_t m_next = 0;
};

// What the hand-over's two globals saw when they were called.
std::vector<std::string> g_handOver;

// Reads _singleton directly, because getSingleton would make a processor where none is left;
// without one the answer is scheduled=0. A result looks like "luaMain initLua=1 loading_end=1
// scheduled=1".
std::string stateAtHandOver(const char* name)
{
    UpdateProcessor* processor = UpdateProcessor::_singleton;
    bool scheduled = processor && Scheduler::sharedScheduler()->isScheduled(
                                      scheduleSelector(&UpdateProcessor::loadLuaOnTime), processor);
    return std::string(name) + " initLua=" + (Global::getSingleton()->getisInitLua() ? "1" : "0") +
           " loading_end=" + std::to_string(Global::getAnalyticsAction("loading_end")) +
           " scheduled=" + (scheduled ? "1" : "0");
}

// Lua calls a plain function that knows no fixture, so the trace goes to a variable of the
// namespace. The returned 0 is the number of Lua results.
int recordLuaMain(lua_State*)
{
    g_handOver.push_back(stateAtHandOver("luaMain"));
    return 0;
}

int recordCheckFiles(lua_State*)
{
    g_handOver.push_back(stateAtHandOver("LoginHomeCtrl_CheckFiles"));
    return 0;
}

class UpdateProcessorStartTest : public PoolDrainingTest {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        EngineAlert::clear();
        g_handOver.clear();
        RandomSource::install(&random);
        scene = new ProgressScene();
        scene->autorelease();
        headless.runScene(scene);
    }
    void TearDown() override
    {
        // The processor goes first, while the Lua engine and Global it works with still exist. The
        // random source is a member of this fixture, so it is uninstalled before the fixture is
        // destroyed.
        UpdateProcessor::purgeSingleton();
        Global::finalization();
        LuaEngine::purgeDefaultEngine();
        RandomSource::install(nullptr);
        PoolDrainingTest::TearDown();
    }

    void writeList(const std::string& content) { roots.writeResource("common/config/load_cfg.ini", content); }
    // An enciphered script that appends its name to the global ran.
    void writeScript(const std::string& name, const std::string& prefix = "")
    {
        // The first script finds ran unset, hence the or ''. After s0.lua and s1.lua it reads
        // "s0.lua,s1.lua,", which shows order and repeats alike. The prefix is added before
        // enciphering, so it is part of the plain text.
        writeScriptText(name, prefix + "ran = (ran or '') .. '" + name + ",'");
    }
    void writeScriptText(const std::string& name, const std::string& text)
    {
        roots.writeResource("common/config/" + name, encipherDataFile(text));
    }
    // Scripts s0.lua to s<count - 1>.lua, listed in order.
    void writeNumberedScripts(int count)
    {
        std::string list;
        for (int i = 0; i < count; ++i) {
            writeScript("s" + std::to_string(i) + ".lua");
            list += "s" + std::to_string(i) + ".lua\n";
        }
        writeList(list);
    }
    UpdateProcessor* start()
    {
        UpdateProcessor* processor = UpdateProcessor::getSingleton();
        processor->startGame();
        // Registering after startGame is early enough: scripts and hand-over run from
        // loadLuaOnTime, which waits for a frame.
        if (lua_State* L = LuaEngine::defaultEngine()->luaState()) {
            lua_register(L, "luaMain", recordLuaMain);
            lua_register(L, "LoginHomeCtrl_CheckFiles", recordCheckFiles);
        }
        return processor;
    }
    // The files each of the next frames loads.
    std::vector<std::size_t> filesLoadedIn(int frames)
    {
        std::vector<std::size_t> loaded;
        // A frame's count is how far the queue shrank during its step. The processor must be alive
        // here, and the queue must not grow between frames, as the subtraction is unsigned.
        std::size_t left = UpdateProcessor::_singleton->luaFiles().size();
        for (int frame = 0; frame < frames; ++frame) {
            headless.step();
            std::size_t now = UpdateProcessor::_singleton->luaFiles().size();
            loaded.push_back(left - now);
            left = now;
        }
        return loaded;
    }
    std::string ran() { return LuaSnippet(LuaEngine::defaultEngine()->luaState()).text("ran"); }
    std::vector<std::string> alerts()
    {
        std::vector<std::string> shown;
        for (const EngineAlert::Shown& alert : EngineAlert::shownAlerts())
            shown.push_back(alert.title + ": " + alert.message);
        return shown;
    }

    TempResourceRoots roots;
    HeadlessDirector headless;
    LibcRandomSource random{1};
    ProgressScene* scene = nullptr;
};

struct ListCase {
    const char* name;
    std::string content;
    std::vector<std::string> queued;
};

class UpdateProcessorList : public UpdateProcessorStartTest, public ::testing::WithParamInterface<ListCase> {};

// A line of three bytes or fewer is skipped, and its carriage return still counts at that point:
// "abc" is dropped, "abc\r" has four bytes and is queued as abc, "ab\r" has three and is dropped.
// Of the 1100 x's the first 1023 are kept, and the other 77 do not become a line of their own.
const ListCase kLists[] = {
    {"ThreeBytesAreSkipped", "abc\n", {}},
    {"ThreeBytesAndACarriageReturnAreQueued", "abc\r\n", {"common/config/abc"}},
    {"CrlfLines", "one.lua\r\ntwo.lua\r\n", {"common/config/one.lua", "common/config/two.lua"}},
    {"ALastLineWithoutALineFeed", "one.lua\nlast.lua", {"common/config/one.lua", "common/config/last.lua"}},
    {"ALongLineKeepsItsFirst1023Bytes", std::string(1100, 'x') + "\nnext.lua\n",
     {"common/config/" + std::string(1023, 'x'), "common/config/next.lua"}},
    {"ShortLinesBetween", "a\n\nab\r\nlong.lua\n", {"common/config/long.lua"}},
    {"AnEmptyFile", "", {}},
};

TEST_P(UpdateProcessorList, QueuesTheListedFilesInOrder)
{
    writeList(GetParam().content);
    UpdateProcessor* processor = start();
    std::vector<std::string> queued;
    for (const TQString& path : processor->luaFiles())
        queued.push_back(path.toStdString());
    EXPECT_EQ(queued, GetParam().queued);
    EXPECT_EQ(max_res, static_cast<int>(GetParam().queued.size()));
    EXPECT_EQ(cur_res, 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, UpdateProcessorList, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateProcessorStartTest, AnEmptyListHandsOverAtTheFirstFrame)
{
    writeList("");
    start();
    EXPECT_TRUE(g_handOver.empty());
    headless.step();
    EXPECT_EQ(g_handOver.size(), 2u);
    // Progress starts at 1 even with no files, so the scene has to cope with step 1 of 0.
    EXPECT_EQ(scene->steps, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST_F(UpdateProcessorStartTest, TheHandOverComesInItsOrderOnce)
{
    writeNumberedScripts(3);
    start();
    ASSERT_TRUE(headless.runUntil([] { return !g_handOver.empty(); }, "the hand-over"));
    headless.step(3);
    // The init flag and the loading_end count are set before luaMain runs. The loader is
    // unscheduled between the two calls, so luaMain still sees scheduled=1 and the file check sees
    // 0.
    EXPECT_EQ(g_handOver, (std::vector<std::string>{
                              "luaMain initLua=1 loading_end=1 scheduled=1",
                              "LoginHomeCtrl_CheckFiles initLua=1 loading_end=1 scheduled=0",
                          }));
    EXPECT_EQ(ran(), "s0.lua,s1.lua,s2.lua,");
    EXPECT_EQ(ScriptEngineManager::current(), LuaEngine::defaultEngine());
}

TEST_F(UpdateProcessorStartTest, SeededAsTheCLibrarysFirstSequenceTheFramesLoadItsCounts)
{
    writeNumberedScripts(60);
    start();
    // Each count is the draw's remainder by 20, less one. A C library whose sequence starts with
    // 1804289383 and 846930886 leaves 3 and 6, hence 2 and 5; another sequence would give other
    // counts.
    EXPECT_EQ(filesLoadedIn(5), (std::vector<std::size_t>{2, 5, 16, 14, 12}));
    EXPECT_EQ(scene->steps.front(), std::make_pair(1, 60));
    // One label before the first file and one for each loaded file: 2 + 5 + 16 + 14 + 12 = 49.
    EXPECT_EQ(scene->steps.size(), 1u + 49u);

    ASSERT_TRUE(headless.runUntil([] { return !g_handOver.empty(); }, "the hand-over"));
    EXPECT_EQ(scene->steps.back(), std::make_pair(61, 60));
    for (std::size_t i = 0; i < scene->steps.size(); ++i)
        EXPECT_EQ(scene->steps[i].first, static_cast<int>(i) + 1);
}

TEST_F(UpdateProcessorStartTest, NoFrameLoadsMoreThanEighteenAndDrawsOfZeroOrOneLoadNone)
{
    // The remainders by 20 are 0, 1, 0, 1, 19 and 19; less one, but not below zero, they give 0,
    // 0, 0, 0, 18 and 18.
    DrawnNumbers draws({0, 1, 20, 21, 19, 39});
    RandomSource::install(&draws);
    writeNumberedScripts(60);
    start();
    EXPECT_EQ(filesLoadedIn(6), (std::vector<std::size_t>{0, 0, 0, 0, 18, 18}));
    // The draws are a local variable, so the fixture's source is put back before they are
    // destroyed.
    RandomSource::install(&random);
}

TEST_F(UpdateProcessorStartTest, FailedFilesShowTheirAlertAndLoadingGoesOnInTheSameFrame)
{
    // A draw of 19 allows 18 files a frame, more than the nine listed, so one step reaches the end
    // of the list.
    DrawnNumbers draws({19});
    RandomSource::install(&draws);
    writeScript("bom.lua", kBom);
    writeScriptText("syntax.lua", "this is not lua");
    writeScript("after.lua");
    roots.writeResource("common/config/empty.lua", "");
    roots.writeResource("common/config/garbage.lua", std::string(64, '\x5A'));
    roots.writeResource("common/config/otherkey.lua", encipherDataFile("ran = 'other key'", "999"));
    {
        LuaEngine maker;
        LuaSnippet lua(maker.luaState());
        lua.run("dump = string.dump(loadstring(\"ran = 'dumped'\"))");
        writeScriptText("dumped.lua", lua.text("dump"));
    }
    // This script itself succeeds and raises no alert. The second result of pcall is a message
    // only if loadstring raises; a loadstring that returned nil and a message would leave refused
    // nil.
    writeScriptText("loader.lua", "local ok, message = pcall(loadstring, string.dump(function() ran = 'inner' end))"
                                  " refused = message");
    writeList("missing.lua\nbom.lua\nsyntax.lua\nempty.lua\ngarbage.lua\notherkey.lua\ndumped.lua\nloader.lua\n"
              "after.lua\n");
    start();
    headless.step();

    EXPECT_EQ(ran(), "bom.lua,after.lua,");
    EXPECT_EQ(alerts(), (std::vector<std::string>{
                            "lua inexistence: common/config/missing.lua",
                            "lua error: common/config/syntax.lua",
                            "lua error: common/config/empty.lua",
                            "lua error: common/config/garbage.lua",
                            "lua error: common/config/otherkey.lua",
                            "lua error: common/config/dumped.lua",
                        }));
    EXPECT_NE(LuaSnippet(LuaEngine::defaultEngine()->luaState()).text("refused").find("loadstring: precompiled"),
              std::string::npos);
    // Failed files advance the progress as loaded ones do, so nine files end at step 10.
    EXPECT_EQ(scene->steps.back(), std::make_pair(10, 9));
    RandomSource::install(&random);
}

TEST_F(UpdateProcessorStartTest, AMissingListSchedulesNothing)
{
    // No list was written. The script engine is set up all the same, but without a scheduled
    // loader neither progress nor hand-over follows.
    UpdateProcessor* processor = start();
    EXPECT_FALSE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&UpdateProcessor::loadLuaOnTime),
                                                           processor));
    headless.step(30);
    EXPECT_TRUE(g_handOver.empty());
    EXPECT_TRUE(scene->steps.empty());
    EXPECT_EQ(ScriptEngineManager::current(), LuaEngine::defaultEngine());
}

TEST_F(UpdateProcessorStartTest, ASecondStartRunsNoScriptTwice)
{
    writeNumberedScripts(4);
    UpdateProcessor* processor = start();
    // The first draw loads two of the four scripts, so the second start falls in the middle of
    // loading and the third after the hand-over.
    headless.step();
    processor->startGame();
    ASSERT_TRUE(headless.runUntil([] { return !g_handOver.empty(); }, "the hand-over"));
    processor->startGame();
    headless.step(30);
    EXPECT_EQ(ran(), "s0.lua,s1.lua,s2.lua,s3.lua,");
    EXPECT_EQ(g_handOver.size(), 2u);
    EXPECT_EQ(max_res, 4);
}

TEST_F(UpdateProcessorStartTest, AProcessorLetGoWhileItLoadsIsNeverCalledAgain)
{
    writeNumberedScripts(60);
    start();
    headless.step(2);
    std::string before = ran();
    // Purging has to unschedule the loader too, or the scheduler would call a destroyed object in
    // the frames below. The Lua engine stays, so ran can still be read.
    UpdateProcessor::purgeSingleton();
    headless.step(60);
    EXPECT_EQ(ran(), before);
    EXPECT_TRUE(g_handOver.empty());
}

TEST_F(UpdateProcessorStartTest, ALuaMainThatReplacesTheSceneLeavesNothingBehind)
{
    writeList("");
    start();
    // This takes the place of the recording luaMain from start(), so the file check leaves the
    // only entry in g_handOver. That call still has to come after the scene was replaced.
    lua_register(LuaEngine::defaultEngine()->luaState(), "luaMain", [](lua_State*) {
        auto* next = new Scene();
        next->autorelease();
        Director::sharedDirector()->replaceScene(next);
        return 0;
    });
    headless.step(3);
    EXPECT_NE(Director::sharedDirector()->getRunningScene(), scene);
    EXPECT_EQ(g_handOver.size(), 1u) << "LoginHomeCtrl_CheckFiles";
}

TEST_F(UpdateProcessorStartTest, TheStartRecordsTheVersionCodeAndReadsTheTextsAgain)
{
    writeInstalledDataFile(roots, "i18n", "\"str1\" = \"Before\";\n");
    // This read makes the parser load the old texts. Without it, After could come from a first
    // load and would not show a second reading.
    EXPECT_STREQ(LanguageTextParser::getSingleton()->valueOfKey("str1"), "Before");
    writeInstalledDataFile(roots, "i18n", "\"str1\" = \"After\";\n");
    writeList("");
    start();
    EXPECT_STREQ(LanguageTextParser::getSingleton()->valueOfKey("str1"), "After");

    TQInputStream* stored = TQInputStream::streamWithFile((roots.storeDir() + "versionCode").c_str());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->readInt(), 0) << "no Android side answers a version code here";
}

TEST_F(UpdateProcessorStartTest, TheDemosScriptsRunAndPrintTheirLines)
{
    TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES);
    ::testing::internal::CaptureStdout();
    // Without start() no recording globals are registered, so the hand-over calls the ones the
    // demo's scripts define.
    UpdateProcessor::getSingleton()->startGame();
    bool started = headless.runUntil([] { return Global::getSingleton()->getisInitLua(); }, "the hand-over");
    std::fflush(stdout);
    std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    EXPECT_EQ(printed, "scripts of resource version 1\n"
                       "luaMain: the scripts of resource version 1 have started\n"
                       "LoginHomeCtrl_CheckFiles: nothing to check yet\n");
    EXPECT_TRUE(alerts().empty());
}
} // namespace
