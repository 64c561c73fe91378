// The platform manager against the Java stand-in of the game's platform class: the eleven calls, the channel,
// the analytics markers and the store's purchase.
#include "PlatformManager.h"

#include "EngineLog.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "KillTestRunner.h"
#include "ParamName.h"
#include "PaymentFixture.h"
#include "PoolDrainingTest.h"
#include "TQInputStream.h"
#include "TQOutputStream.h"
#include "TempDir.h"
#include "TempResourceRoots.h"
#include "TestJvm.h"
#include "UserInfoSnapshot.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Drives the platform manager through a real Java VM, where a recorder notes each call on this
// class and gives the answers set for it. The store's answer to a purchase comes back through a
// registered native method on another thread, so it is collected in s_answers under a lock. A
// named channel is kept for the whole process, even across a purge, so a test that needs an
// unnamed one must run where none has been learnt. The analytics tests also read marker files, in
// which a 1 means that the event has been reported.
const std::string kPlatform = "com/qel/platform/PlatformManager";
const std::string kGetChannel = kPlatform + ".getChannel";
const std::string kAnalytics = kPlatform + ".platformAnalytics";
const std::string kPay = kPlatform + ".platformPay";

// What the stand-in store answered a purchase with, from its own thread.
struct StoreAnswers {
    // Guards both fields below: the store's thread writes them while the test polls.
    std::mutex mutex;
    std::vector<std::string> payments;
    bool onMainThread = false;
};
StoreAnswers s_answers;
// Set in SetUp(), before any purchase can start, so the store's thread may read it without the
// lock.
std::thread::id s_mainThread;

// Registered as the class's onPayment. It joins the three values with single spaces, so -5, "order
// é" and an empty text become "-5 order é " with the last space kept.
void JNICALL recordPayment(JNIEnv* env, jclass, jint number, jstring first, jstring second)
{
    std::lock_guard<std::mutex> lock(s_answers.mutex);
    s_answers.payments.push_back(std::to_string(number) + " " + JavaBridge::jstringToString(env, first) + " " +
                                 JavaBridge::jstringToString(env, second));
    // Once true it stays true, so a single answer on the main thread is not hidden by later ones
    // from elsewhere.
    s_answers.onMainThread = s_answers.onMainThread || std::this_thread::get_id() == s_mainThread;
}

class PlatformManagerJvmTest : public PoolDrainingTest {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        JavaBridge::setJavaVM(TestJvm::vm());
        // The signature (one int, two strings, no result) has to match recordPayment's parameters,
        // because the cast hides its type from the compiler and the VM calls it blindly.
        TestJvm::registerNative(kPlatform.c_str(), "onPayment", "(ILjava/lang/String;Ljava/lang/String;)V",
            reinterpret_cast<void*>(&recordPayment));
        s_mainThread = std::this_thread::get_id();
        JavaRecorder::clear();
    }
    void TearDown() override
    {
        // JNI misuse that broke no other expectation still fails the test here.
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
        // An override replaces the base version, so the pool drain that disposes of the marker
        // streams has to be called by hand.
        PoolDrainingTest::TearDown();
    }

    PlatformManager* manager() { return PlatformManager::getSingleton(); }
};

// Takes a directory instead of the resource roots, because one test reads the store of a child
// process. A file that cannot be opened gives -1.
int markerIn(const std::string& storeDir, const std::string& event)
{
    TQInputStream* stream = TQInputStream::streamWithFile((storeDir + event).c_str());
    return stream ? stream->readInt() : -1;
}

TEST_F(PlatformManagerJvmTest, EachOperationMakesItsOneJavaCallWithItsSignatureAndArguments)
{
    PaymentFixture fixture;
    ASSERT_TRUE(fixture.connect()); // the store's purchase starts only while connected
    JavaRecorder::setString(kGetChannel, std::string("shop"));
    std::string loginText = "ask \xF0\x9F\x98\x80";
    struct Case {
        const char* method;
        std::function<void(PlatformManager*)> call;
        // What the recorder must have noted, with numbers as decimal text: the -5 of the purchase
        // is compared as "-5".
        std::vector<std::string> arguments;
    };
    // The channel first: every later row finds it kept, so each row's one call is its own.
    const Case cases[] = {
        {"getChannel()Ljava/lang/String;", [](PlatformManager* m) { EXPECT_EQ(m->getChannel(), "shop"); }, {}},
        {"platformLogin(Ljava/lang/String;)V", [&](PlatformManager* m) { m->platformLogin(loginText); }, {loginText}},
        {"enterPlatform()V", [](PlatformManager* m) { m->enterPlatform(); }, {}},
        {"platformUpDate()V", [](PlatformManager* m) { m->platformUpDate(); }, {}},
        {"platformPay(IILjava/lang/String;Ljava/lang/String;)V",
            [](PlatformManager* m) { m->platformPay(-5, 9, "order \xC3\xA9", ""); }, {"-5", "9", "order \xC3\xA9", ""}},
        {"platformAnalytics(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            [](PlatformManager* m) { m->platformAnalytics("level_10", "a", "b"); }, {"level_10", "a", "b"}},
        {"logoutPlatform()V", [](PlatformManager* m) { m->logoutPlatform(); }, {}},
        {"createRole()V", [](PlatformManager* m) { m->createRole(); }, {}},
        {"levelUp()V", [](PlatformManager* m) { m->levelUp(); }, {}},
        {"enterGame()V", [](PlatformManager* m) { m->enterGame(); }, {}},
        {"exitGame()V", [](PlatformManager* m) { m->exitGame(); }, {}},
    };
    TempResourceRoots roots; // the analytics marker's store
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const size_t before = JavaRecorder::calls().size();
        c.call(manager());
        const std::vector<JavaCall> calls = JavaRecorder::calls();
        // An assertion and not an expectation: without a new call, back() would be the previous
        // row's call and the comparisons below would mislead.
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().method, kPlatform + "." + c.method);
        EXPECT_EQ(calls.back().arguments, c.arguments);
        EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
    }
    // Looks at the code point Java received for the login text, the second row's call. The byte
    // comparison above could still pass if two conversion errors cancelled each other out.
    EXPECT_EQ(JavaRecorder::codePoints(1, 0).back(), 0x1F600) << "a character outside the basic plane arrives whole";

    // The store completes the purchase from a thread of its own; the road sends nothing to the server itself.
    ASSERT_TRUE(waitUntil([] {
        std::lock_guard<std::mutex> lock(s_answers.mutex);
        return !s_answers.payments.empty();
    }));
    // Taken again after the wait and held to the end, since the store's thread might still be
    // writing.
    std::lock_guard<std::mutex> lock(s_answers.mutex);
    EXPECT_EQ(s_answers.payments, std::vector<std::string>{"-5 order \xC3\xA9 "});
    EXPECT_FALSE(s_answers.onMainThread);
    EXPECT_TRUE(fixture.nextLine(300).empty());
}

TEST_F(PlatformManagerJvmTest, AnEmptyChannelGivesTheDefaultAndIsAskedAgain)
{
    // Null, an empty text and a Java exception all count as no channel. The default is handed out
    // but not kept, so each of the three reads asks Java again.
    EXPECT_EQ(manager()->getChannel(), "qel_android"); // the stand-in answers null
    JavaRecorder::setString(kGetChannel, std::string(""));
    EXPECT_EQ(manager()->getChannel(), "qel_android");
    EXPECT_EQ(JavaRecorder::countOf(kGetChannel), 2);
    EXPECT_EQ(UserInfoSnapshot::facts().channel, "") << "nothing to publish yet";
    JavaRecorder::failWith(kGetChannel, "no store");
    EXPECT_EQ(manager()->getChannel(), "qel_android");
    EXPECT_EQ(JavaRecorder::countOf(kGetChannel), 3);
}

TEST_F(PlatformManagerJvmTest, ANamedChannelIsAskedOnceKeptAcrossAPurgeAndPublished)
{
    JavaRecorder::setString(kGetChannel, std::string("shop"));
    EXPECT_EQ(manager()->getChannel(), "shop");
    JavaRecorder::setString(kGetChannel, std::string("other"));
    // The channel lives outside the instance: the new manager still answers "shop" although Java
    // would now say "other", and the call count stays at 1.
    PlatformManager::purgeSingleton();
    EXPECT_EQ(manager()->getChannel(), "shop");
    EXPECT_TRUE(manager()->isSDK());
    EXPECT_EQ(JavaRecorder::countOf(kGetChannel), 1);
    EXPECT_EQ(UserInfoSnapshot::facts().channel, "shop");
}

// The channel is kept for the process, so each case runs in a process of its own.
struct SdkCase {
    const char* name;
    const char* channel;
    bool sdk;
};
// Google Test finds this function through the parameter's type. Without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const SdkCase& c, std::ostream* out) { *out << c.name; }
class PlatformManagerSdkTest : public PlatformManagerJvmTest, public ::testing::WithParamInterface<SdkCase> {};

TEST_P(PlatformManagerSdkTest, OnlyAChannelWithoutQelIsAStores)
{
    JavaRecorder::setString(kGetChannel, std::string(GetParam().channel));
    // The empty channel falls back to qel_android, which contains "qel" and so gives false, as
    // x_qel_y does with the letters in the middle. Only "shop" is free of them and gives true.
    EXPECT_EQ(manager()->isSDK(), GetParam().sdk);
}

INSTANTIATE_TEST_SUITE_P(Channels, PlatformManagerSdkTest,
    ::testing::Values(SdkCase {"none", "", false}, SdkCase {"shop", "shop", true},
        SdkCase {"inner_qel", "x_qel_y", false}),
    ParamName<SdkCase>());

TEST_F(PlatformManagerJvmTest, AnEventIsReportedOncePerInstallationAcrossTwoLaunches)
{
    TempDir data;
    KillTestRunner::Options options;
    // Puts the child's store into the temporary directory. Both launches get the same one, so the
    // second finds the marker the first has left.
    options.environment = {"XDG_DATA_HOME=" + data.path()};
    const KillTestRunner::Result first = KillTestRunner::run(QEL_ANALYTICS_CHILD, options);
    ASSERT_TRUE(first.exitedWith(0)) << first.describe();
    EXPECT_NE(first.output.find("java calls 1"), std::string::npos) << first.output;
    // The marker is read from the parent process, which shows that it really reached the disk
    // before the child ended.
    EXPECT_EQ(markerIn(data.path() + "/qelclient/store/", "app_start"), 1);

    const KillTestRunner::Result second = KillTestRunner::run(QEL_ANALYTICS_CHILD, options);
    ASSERT_TRUE(second.exitedWith(0)) << second.describe();
    EXPECT_NE(second.output.find("java calls 0"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("WARNING"), std::string::npos) << second.output;
}

TEST_F(PlatformManagerJvmTest, WithTheOnceFlagOffEveryCallReachesJavaAndNoMarkerIsTouched)
{
    TempResourceRoots roots;
    // The four bytes of a little-endian 1: with the flag on, this event would count as already
    // reported.
    const std::string marked = roots.writeStore("level_up", std::string("\x01\x00\x00\x00", 4));
    manager()->setOnceAction(false);
    for (int i = 0; i < 3; ++i) {
        manager()->platformAnalytics("app_start", "", "");
        manager()->platformAnalytics("level_up", "", "");
    }
    // Three rounds of two events make six calls, the marked event included.
    EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 6);
    EXPECT_EQ(markerIn(roots.storeDir(), "app_start"), -1);
    // Compared byte for byte, so even rewriting the marker with another value would show.
    EXPECT_EQ(readWholeFile(marked), std::string("\x01\x00\x00\x00", 4));
}

TEST_F(PlatformManagerJvmTest, AMarkerHoldingAnythingButOneIsReportedAndOverwrittenWithOne)
{
    TempResourceRoots roots;
    // Only exactly 1 counts as reported. A 0 and a 7 stand for any other content, so a test for
    // non-zero would fail on the 7.
    for (int held : {0, 7}) {
        SCOPED_TRACE(held);
        // Starts the count afresh, so the 1 expected below belongs to this round.
        JavaRecorder::clear();
        TQOutputStream marker;
        marker.writeInt(held);
        ASSERT_TRUE(marker.saveToFile((roots.storeDir() + "app_start").c_str()));
        manager()->platformAnalytics("app_start", "", "");
        EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 1);
        EXPECT_EQ(markerIn(roots.storeDir(), "app_start"), 1);
        // This call finds the 1 just written and stops before Java, so the count does not move.
        manager()->platformAnalytics("app_start", "", "");
        EXPECT_EQ(JavaRecorder::countOf(kAnalytics), 1);
    }
}

TEST_F(PlatformManagerJvmTest, OnAStoresChannelAPurchaseWithANullTextReachesNeitherJavaNorTheServer)
{
    PaymentFixture fixture;
    JavaRecorder::setString(kGetChannel, std::string("shop"));
    manager()->platformPay(1, 2, "a", "b");
    EXPECT_EQ(JavaRecorder::countOf(kPay), 0) << "not connected";

    ASSERT_TRUE(fixture.connect());
    // The connection is up now, so the null text is the only thing left that can stop this
    // purchase and the next.
    manager()->platformPay(1, 2, "a", nullptr);
    manager()->platformPay(1, 2, nullptr, "b");
    EXPECT_EQ(JavaRecorder::countOf(kPay), 0);
    // The same purchase with both texts goes through, which shows that the refusals above were due
    // to the nulls.
    manager()->platformPay(1, 2, "a", "b");
    EXPECT_EQ(JavaRecorder::countOf(kPay), 1);
    EXPECT_TRUE(fixture.nextLine(300).empty());
    EXPECT_FALSE(PaymentFixture::busyShown());
}
} // namespace
