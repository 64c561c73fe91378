// The platform class's native methods called from Java threads, as the store and the Android side call them:
// logins (closing the message boxes) and back-to-login taken to the main thread, the store's payment result, the getters, and a kill right
// after a payment result.
#include "PlatformCallbacks.h"

#include "DataFileFixture.h"
#include "EngineLog.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "KillTestRunner.h"
#include "LanguageTextParser.h"
#include "PaymentFixture.h"
#include "PlatformManager.h"
#include "PlatformRunLock.h"
#include "RecordingScriptEngine.h"
#include "TQBaseScene.h"
#include "TQMessageBox.h"
#include "TempResourceRoots.h"
#include "TestJvm.h"
#include "WaitUntil.h"
#include "WidgetArt.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

namespace {
// Slash form of the class name, used for bridge calls and as the first part of the recorder's
// keys.
constexpr const char* kPlatform = "com/qel/platform/PlatformManager";

// An ASSERT in a helper returns only from the helper, so after a failed call the test goes on and
// its later checks fail too.
void loginOnJavaThread(const char* username, const char* password)
{
    ASSERT_TRUE(JavaBridge::callStaticVoidMethod(kPlatform, "onLoginGameOnThread",
        "(Ljava/lang/String;Ljava/lang/String;)V", username, password));
}

// A getter's answer on a Java thread of its own, as text.
std::string getterOnJavaThread(const char* name)
{
    // The Java side turns int answers into text as well, so one table can hold both kinds. A
    // failed call gives "(failed)" because an empty string is a valid answer before the first
    // publish.
    return JavaBridge::callStaticStringMethod(kPlatform, "getterOnThread", "(Ljava/lang/String;)Ljava/lang/String;",
        name)
        .value_or("(failed)");
}

// The game's scene with that many message boxes open.
struct SceneWithBoxes {
    // The pictures are written and the scene is running before the first box is made. The checks
    // are EXPECT because ASSERT returns from its function, which a constructor does not allow.
    explicit SceneWithBoxes(int boxes)
    {
        widgetart::writePictures(roots, widgetart::messageBoxPictures());
        director.runScene(TQEngine::TQBaseScene::scene());
        for (int i = 0; i < boxes; ++i)
            EXPECT_NE(TQMessageBox::newMessageBox(("prompt " + std::to_string(i)).c_str()), nullptr);
    }
    HeadlessDirector director;
    TempResourceRoots roots;
};

class PlatformCallbacksJvmTest : public ::testing::Test {
protected:
    // The bridge gets its VM before the binding, and the recorder is cleared after it. These tests
    // run no launch, so the queue that carries callbacks to the main thread is set up here. If
    // binding fails, GoogleTest skips the test body.
    void SetUp() override
    {
        EngineLog::setEcho(false);
        JavaBridge::setJavaVM(TestJvm::vm());
        ASSERT_TRUE(PlatformCallbacks::bind(TestJvm::env()));
        JavaRecorder::clear();
        PlatformRunLock::getSingleton()->init();
    }
    void TearDown() override { EXPECT_TRUE(TestJvm::jniWarnings().empty()); }

    // Only raises the flag that says the scripts have started. No Lua runs; the recording engine
    // notes the calls that would reach it.
    static void startScripts() { Global::getSingleton()->setisInitLua(true); }
    static PlatformManager* manager() { return PlatformManager::getSingleton(); }
};

// Shows the order inside one frame: both queued logins are stored and the boxes closed before Lua
// hears of either. Had each login been stored and announced in turn, the first entry would read
// u1/p1 instead of u2/p2.
TEST_F(PlatformCallbacksJvmTest, TwoLoginsBeforeAFrameCloseEveryBoxAndAreBothStoredBeforeTheFirstPlatformLogin)
{
    SceneWithBoxes scene(3);
    RecordingScriptEngine scripts;
    startScripts();
    std::vector<std::string> seen;
    // Runs inside the call to the Lua global, so it records the login and the box count as a
    // script would find them at that moment.
    scripts.onGlobal("platformLogin", [&] {
        seen.push_back(manager()->getUsername() + "/" + manager()->getPassword() + " with " +
                       std::to_string(TQMessageBox::m_allMessgeBox.size()) + " boxes");
    });
    loginOnJavaThread("u1", "p1");
    loginOnJavaThread("u2", "p2");
    EXPECT_EQ(manager()->getUsername(), "") << "nothing is stored on the Java threads";
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 3u);
    scene.director.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"u2/p2 with 0 boxes", "u2/p2 with 0 boxes"}));
}

// The login waits in the queue through three frames without being lost or acted on, then takes
// full effect in the first frame after the flag is set.
TEST_F(PlatformCallbacksJvmTest, ALoginBeforeTheScriptsStartLeavesTheBoxesOpenAndStoresNothingUntilTheyHave)
{
    SceneWithBoxes scene(3);
    RecordingScriptEngine scripts;
    loginOnJavaThread("early", "pass");
    scene.director.step(3);
    EXPECT_EQ(manager()->getUsername(), "");
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 3u) << "the update scene's prompts stay with their answers";
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(platformLogin)"), 0);
    startScripts();
    scene.director.step();
    EXPECT_EQ(manager()->getUsername(), "early");
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(platformLogin)"), 1);
}

TEST_F(PlatformCallbacksJvmTest, TheStoreAnswersALoginWithTheLoginTheHostGaveIt)
{
    HeadlessDirector director;
    director.runScene();
    RecordingScriptEngine scripts;
    startScripts();
    std::string text = "login";
    manager()->platformLogin(text);
    director.step(2);
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(platformLogin)"), 0) << "no login set: no answer";

    // The answer is split at its first colon only, so "hero:pa:ss" gives the user "hero" and the
    // password "pa:ss". The four bytes at the end are one character outside the basic plane, a
    // surrogate pair in a Java string, and must survive the trip both ways.
    JavaRecorder::setString(std::string(kPlatform) + ".platformLogin", std::string("hero:pa:ss \xF0\x9F\x98\x80"));
    manager()->platformLogin(text);
    // The answer comes from another thread at a time of its own, so frames are stepped until it
    // has been both queued and drained.
    ASSERT_TRUE(waitUntil([&] {
        director.step();
        return scripts.countCalls("callGlobalFunction(platformLogin)") == 1;
    }));
    EXPECT_EQ(manager()->getUsername(), "hero");
    EXPECT_EQ(manager()->getPassword(), "pa:ss \xF0\x9F\x98\x80");
}

// The event outlasts the frames before the scripts start. Three frames afterwards still give a
// count of 1, so it is taken off the queue once handled.
TEST_F(PlatformCallbacksJvmTest, BackToLoginCallsTheLuaGlobalOnceTheScriptsHaveStarted)
{
    HeadlessDirector director;
    director.runScene();
    RecordingScriptEngine scripts;
    ASSERT_TRUE(JavaBridge::callStaticVoidMethod(kPlatform, "backLoginOnThread", "()V"));
    director.step(2);
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(backLogin)"), 0);
    startScripts();
    director.step(3);
    EXPECT_EQ(scripts.countCalls("callGlobalFunction(backLogin)"), 1);
}

TEST_F(PlatformCallbacksJvmTest, TheGettersAnswerFromTheRecordTheMainThreadPublished)
{
    HeadlessDirector director;
    TempResourceRoots roots;
    // A reference into the singleton: the writes below change the main thread's record, but not
    // yet the copy the getters read.
    _userInfo_& record = Global::getSingleton()->m_userInfo;
    record.idAccount = 7;
    record.userName = "hero \xF0\x9F\x98\x80";
    record.serverId = 3;
    record.serverName = "north";
    record.serverTitle = "North \xC3\xA9";
    record.level = 12;
    record.vip_level = 2;
    record.point_money = 300;
    record.create_time = 1700000000;
    record.power = 999;
    record.family = "clan";
    record.sex = 1;
    record.family_id = 44;
    // Negative, so a getter that lost the sign would be noticed.
    record.family_pos = -2;
    struct Case {
        const char* getter;
        const char* before; // before the first publish
        std::string published;
    };
    // "getGmUrl" expects "1" in both columns because its answer does not come from the record; it
    // changes only with the network configuration below.
    const Case cases[] = {{"getServerId", "0", "3"}, {"getAccountId", "0", "7"},
        {"getName", "", "hero \xF0\x9F\x98\x80"}, {"getGmUrl", "1", "1"}, {"getServerName", "", "north"},
        {"getServerTitle", "", "North \xC3\xA9"}, {"getLevel", "0", "12"}, {"getVipLevel", "0", "2"},
        {"getPointMoney", "0", "300"}, {"getCreateTime", "0", "1700000000"}, {"getPower", "0", "999"},
        {"getFamily", "", "clan"}, {"getSex", "0", "1"}, {"getFamilyId", "0", "44"}, {"getFamilyPos", "0", "-2"}};
    // The record is already filled here, yet zeros and empty strings come back, which shows that
    // the getters do not read it directly.
    for (const Case& c : cases)
        EXPECT_EQ(getterOnJavaThread(c.getter), c.before) << c.getter << " before the first publish";
    director.runScene(); // the frame publishes
    for (const Case& c : cases)
        EXPECT_EQ(getterOnJavaThread(c.getter), c.published) << c.getter;

    writeInstalledDataFile(roots, "network_config", "\"GmUrl\" = \"http://gm.example/\xC3\xA9\";\n");
    // Called for its effect, after the file is written. No frame runs before the getter is asked
    // again, so the new address does not wait for a publish.
    LanguageTextParser::getSingleton();
    EXPECT_EQ(getterOnJavaThread("getGmUrl"), "http://gm.example/\xC3\xA9");
}

// Follows one result from the store's thread to a file, and from there to the server link in the
// next frame. The file goes once the report is sent, so a result is either on disk or handed to
// the link.
TEST_F(PlatformCallbacksJvmTest, TheStoresPaymentResultIsKeptOnItsThreadAndSentAtTheNextFrame)
{
    PaymentFixture fixture;
    JavaRecorder::setString(std::string(kPlatform) + ".getChannel", std::string("shop"));
    // Set before the frame that publishes it: the store's thread works from the published copy,
    // and the account shows in the file name, "pay_7-1".
    Global::getSingleton()->m_userInfo.idAccount = 7;
    fixture.frame();
    ASSERT_TRUE(fixture.connect());
    manager()->platformPay(5, 9, "order", "receipt \xF0\x9F\x98\x80");
    // The stand-in store answers from a thread of its own; the report is kept there before it is queued.
    ASSERT_TRUE(waitUntil([&] { return fixture.storeFiles() == std::vector<std::string>{"pay_7-1"}; }));
    // The link is up and the report is on disk, yet nothing goes out until the main thread runs a
    // frame.
    EXPECT_TRUE(fixture.nextLine(200).empty());
    fixture.frame();
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(5, "shop", "order", "receipt \xF0\x9F\x98\x80"));
    EXPECT_TRUE(fixture.storeFiles().empty());
    EXPECT_TRUE(PaymentFixture::busyShown());
}

// The child dies after the callback has returned but before a frame drains the queue, so only the
// file can carry the result over. This process then acts as the next run on the same store.
TEST_F(PlatformCallbacksJvmTest, AResultWhoseProcessIsKilledRightAfterTheCallbackIsSentOnceByTheNextRun)
{
    PaymentFixture fixture;
    KillTestRunner::Options options;
    options.arguments = {fixture.storeDir()};
    options.killPoint = "paid";
    const KillTestRunner::Result killed = KillTestRunner::run(QEL_PAYMENT_CHILD, options);
    // A child that ended in the ordinary way would have stepped a frame first, so any other ending
    // would not test the file left behind.
    ASSERT_EQ(killed.ending, KillTestRunner::Ending::KilledAtPoint) << killed.describe();
    EXPECT_EQ(fixture.storeFiles(), std::vector<std::string>{"pay_7-1"});

    // The next run, once the scripts have logged account 7 in and the link is up.
    Global::getSingleton()->m_userInfo.idAccount = 7;
    // Publishes account 7, the account in the kept file's name, before the reports are looked for.
    fixture.frame();
    ASSERT_TRUE(fixture.connect());
    manager()->checkPlatformPay();
    EXPECT_EQ(fixture.nextLine(), PaymentFixture::reportLine(5, "qel_android", "order-9", "receipt"));
    // Asking again must send nothing, since the first check used up the file; otherwise one
    // payment would be reported twice.
    manager()->checkPlatformPay();
    fixture.frame();
    EXPECT_TRUE(fixture.nextLine(300).empty());
    EXPECT_TRUE(fixture.storeFiles().empty());
}

// Three events and fifteen getters. When the VM loads the shared object itself, it finds each
// method by its exported name, built from "Java_", the package and class with underscores, and the
// method, so a renamed or hidden export would fail at its first call.
TEST_F(PlatformCallbacksJvmTest, TheSharedObjectShowsTheEighteenNativeMethodsByTheirJniNames)
{
    // RTLD_NOW resolves the library's functions at once, so a missing one fails here with a
    // reason. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    void* library = dlopen(QEL_CLIENT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* method : {"onLoginGame", "onPayment", "backLogin", "getServerId", "getAccountId", "getName",
             "getGmUrl", "getServerName", "getServerTitle", "getLevel", "getVipLevel", "getPointMoney",
             "getCreateTime", "getPower", "getFamily", "getSex", "getFamilyId", "getFamilyPos"})
        EXPECT_NE(dlsym(library, (std::string("Java_com_qel_platform_PlatformManager_") + method).c_str()), nullptr)
            << method;
    dlclose(library);
}
} // namespace
