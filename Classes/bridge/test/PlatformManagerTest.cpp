// The platform manager without an Android side: its defaults, the analytics markers, the login hand-over with the
// closing of the message boxes, the unwired back-to-login and the login entry's wait for the scripts.
#include "PlatformManager.h"
#include "PlatformRunLock.h"
#include "PlatformRunLogin.h"

#include "EngineLog.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "RecordingScriptEngine.h"
#include "TQInputStream.h"
#include "TQBaseScene.h"
#include "TQMessageBox.h"
#include "TQOutputStream.h"
#include "TempResourceRoots.h"
#include "WidgetArt.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
// Drains what the marker reads left to the autorelease pool.
class PlatformManagerTest : public PoolDrainingTest {};

// Reads back the integer stored under an event's name in the store directory. A file that cannot
// be opened gives -1, which the tests take to mean that no marker exists.
int markerIn(const TempResourceRoots& roots, const std::string& event)
{
    const std::string path = roots.storeDir() + event;
    TQInputStream* stream = TQInputStream::streamWithFile(path.c_str());
    return stream ? stream->readInt() : -1;
}

TEST_F(PlatformManagerTest, ANewManagerHasEmptyTextsTheOnceFlagAndTheDefaultChannel)
{
    EngineLog::setEcho(false);
    PlatformManager* manager = PlatformManager::getSingleton();
    EXPECT_EQ(PlatformManager::_singleton, manager);
    EXPECT_EQ(manager->getUsername(), "");
    EXPECT_EQ(manager->getPassword(), "");
    EXPECT_EQ(manager->getNotice(), "");
    EXPECT_EQ(manager->getMessage(), "");
    EXPECT_TRUE(manager->getOnceAction());
    EXPECT_EQ(manager->getChannel(), PlatformManager::kDefaultChannel);
    EXPECT_FALSE(manager->isSDK());

    manager->setUsername("u");
    manager->setOnceAction(false);
    // The purge has to drop the instance together with its changed values. The next getSingleton()
    // builds a new one, so the "u" and the cleared flag set above must both be gone.
    PlatformManager::purgeSingleton();
    EXPECT_EQ(PlatformManager::_singleton, nullptr);
    EXPECT_EQ(PlatformManager::getSingleton()->getUsername(), "");
    EXPECT_TRUE(PlatformManager::getSingleton()->getOnceAction());
}

TEST_F(PlatformManagerTest, AnAnalyticsEventIsMarkedEvenWhenTheAndroidMethodCannotBeFound)
{
    EngineLog::setEcho(false);
    TempResourceRoots roots;
    // No Java side takes this call, yet the marker is written: it records that the event was
    // raised, not that it was delivered.
    PlatformManager::getSingleton()->platformAnalytics("app_start", "", "");
    EXPECT_EQ(markerIn(roots, "app_start"), 1);
    // A marker that cannot be named stays unwritten and is reported again next time.
    PlatformManager::getSingleton()->platformAnalytics("../outside", "", "");
    EXPECT_EQ(markerIn(roots, "../outside"), -1);
}

TEST_F(PlatformManagerTest, TheLoginIsStoredTheBoxesClosedAndPlatformLoginCalledInTheSameDrain)
{
    HeadlessDirector director;
    TempResourceRoots roots;
    widgetart::writePictures(roots, widgetart::messageBoxPictures());
    director.runScene(TQEngine::TQBaseScene::scene());
    ASSERT_NE(TQMessageBox::newMessageBox("one"), nullptr);
    ASSERT_NE(TQMessageBox::newMessageBox("two", EnumShowMessageType_YESNO), nullptr);
    RecordingScriptEngine scripts;
    // Without this flag the queued login would wait, as the next test shows, and the single step
    // below would find nothing to run.
    Global::getSingleton()->setisInitLua(true);
    PlatformRunLock::getSingleton()->init();
    std::string seen;
    // The global reads the manager while it runs, so `seen` proves that both texts were stored
    // before platformLogin was called and not merely by the end of the frame.
    scripts.onGlobal("platformLogin", [&] {
        seen = PlatformManager::getSingleton()->getUsername() + "/" + PlatformManager::getSingleton()->getPassword();
    });
    PlatformManager::getSingleton()->onLoginGame("u1", "p1");
    // Storing the texts and closing the boxes happen inside onLoginGame() itself; the script call
    // alone waits for the next frame.
    EXPECT_EQ(PlatformManager::getSingleton()->getUsername(), "u1");
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    EXPECT_EQ(scripts.calls(), std::vector<std::string>{}) << "the closed boxes call nothing; the login is queued";
    director.step();
    EXPECT_EQ(seen, "u1/p1");

    // Empty texts store empty texts.
    std::thread([] { PlatformRunLogin::creatNewRun("", ""); }).join();
    // The entry queued by the joined thread runs in this frame. It overwrites u1 and p1 with empty
    // texts, which leaves just the slash in `seen`.
    director.step();
    EXPECT_EQ(seen, "/");
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(platformLogin)"), 2);
}

TEST_F(PlatformManagerTest, ALoginBeforeTheScriptsStartWaitsAcrossFramesStoringNothing)
{
    HeadlessDirector director;
    director.runScene();
    RecordingScriptEngine scripts;
    // Starts the per-frame drain, so the frames below really do reach the entry and it is the
    // missing script start that holds it back.
    PlatformRunLock::getSingleton()->init();
    std::thread([] { PlatformRunLogin::creatNewRun("early", "secret"); }).join();
    director.step(5);
    // The entry holds back the texts as well as the call, so a login is never half done: both
    // happen in the frame that finds the scripts started.
    EXPECT_EQ(PlatformManager::getSingleton()->getUsername(), "");
    EXPECT_EQ(scripts.countCalls("callGlobalFunction("), 0);

    // The flag alone releases the entry. No second login is queued, and one frame stores both
    // texts and calls the global once.
    Global::getSingleton()->setisInitLua(true);
    director.step();
    EXPECT_EQ(PlatformManager::getSingleton()->getUsername(), "early");
    EXPECT_EQ(PlatformManager::getSingleton()->getPassword(), "secret");
    EXPECT_EQ(scripts.calls(), std::vector<std::string>{"callGlobalFunction(platformLogin)"});
}

TEST_F(PlatformManagerTest, BackLoginCallsTheLuaGlobalOnceAtTheNextFrame)
{
    HeadlessDirector director;
    director.runScene();
    RecordingScriptEngine scripts;
    PlatformManager* manager = PlatformManager::getSingleton();
    manager->backLogin();
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(backLogin)"), 0);
    director.step();
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(backLogin)"), 1);
    // A purge meanwhile leaves nothing scheduled on a dead manager.
    manager->backLogin();
    PlatformManager::purgeSingleton();
    director.step(3);
    // The count goes from 1 to exactly 2 over three frames: the call pending at the purge still
    // reaches the script, and it does not repeat.
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(backLogin)"), 2);
}
} // namespace
