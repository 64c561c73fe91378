// The host's stand-ins: what they answer from the host's options, and the log of the calls they receive, which
// never shows a login or a payment.
#include "HostOptions.h"
#include "HostStandIns.h"

#include "EngineLog.h"
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "TestJvm.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {
// The slash-separated class name that JNI looks classes up by. The natives are registered on this
// class and the tests call its static methods, so the log lines expected below spell it the same
// way.
constexpr const char* kPlatform = "com/qel/platform/PlatformManager";

// Guards s_callbacks, because the answers arrive on other threads while the test thread reads.
std::mutex s_mutex;
std::vector<std::string> s_callbacks;

// Bound to the descriptor given in SetUp: a static native receives the environment, the class,
// then the two strings. They are joined by spaces into one entry, such as "login hero pa:ss".
void JNICALL recordLogin(JNIEnv* env, jclass, jstring user, jstring password)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_callbacks.push_back("login " + JavaBridge::jstringToString(env, user) + " " +
                          JavaBridge::jstringToString(env, password));
}

void JNICALL recordPayment(JNIEnv* env, jclass, jint number, jstring first, jstring second)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_callbacks.push_back("payment " + std::to_string(number) + " " + JavaBridge::jstringToString(env, first) + " " +
                          JavaBridge::jstringToString(env, second));
}

// The predicate's lock ends with each check, so the second lock cannot deadlock on the
// non-recursive mutex. The result is a copy, readable without the lock, and may hold more than
// count entries.
std::vector<std::string> callbacksOnceThereAre(size_t count)
{
    waitUntil([count] {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_callbacks.size() >= count;
    });
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_callbacks;
}

class HostStandInsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        JavaBridge::setJavaVM(TestJvm::vm());
        TestJvm::registerNative(kPlatform, "onLoginGame", "(Ljava/lang/String;Ljava/lang/String;)V",
            reinterpret_cast<void*>(&recordLogin));
        TestJvm::registerNative(kPlatform, "onPayment", "(ILjava/lang/String;Ljava/lang/String;)V",
            reinterpret_cast<void*>(&recordPayment));
        // The log test compares the whole list of lines, so calls recorded earlier must not be
        // left over.
        JavaRecorder::clear();
    }
    void TearDown() override { EXPECT_TRUE(TestJvm::jniWarnings().empty()); }

    bool answerWith(std::vector<const char*> args)
    {
        args.insert(args.begin(), "qelhost");
        return options.parse(static_cast<int>(args.size()), args.data()) && standIns.answer(options);
    }

    static std::string channel()
    {
        // The fallback "?" keeps a failed call apart from the empty channel, which is a valid
        // answer.
        return JavaBridge::callStaticStringMethod(kPlatform, "getChannel", "()Ljava/lang/String;").value_or("?");
    }
    static int versionCode()
    {
        return JavaBridge::callStaticIntMethod("com/qel/util/DeviceManager", "getVersionCode", "()I").value_or(-1);
    }
    static void login()
    {
        // The argument contains "secret", so the log test's final search finds it if a line leaks
        // it.
        JavaBridge::callStaticVoidMethod(kPlatform, "platformLogin", "(Ljava/lang/String;)V", "secret-request");
    }

    HostOptions options;
    std::vector<std::string> logged;
    // Declared after logged, which its callback appends to: members are destroyed in reverse
    // order, so the list outlives the callback.
    HostStandIns standIns {TestJvm::env(), [this](const std::string& line) { logged.push_back(line); }};
};

TEST_F(HostStandInsTest, WithoutFlagsTheChannelIsEmptyTheVersionCodeOneAndNoLoginIsAnswered)
{
    ASSERT_TRUE(answerWith({}));
    EXPECT_EQ(channel(), "");
    EXPECT_EQ(versionCode(), 1);
    login();
    JavaBridge::callStaticVoidMethod(kPlatform, "platformPay", "(IILjava/lang/String;Ljava/lang/String;)V", 1, 0,
        "o", "r");
    // The payment's answer comes; a login's would have come before it, from a thread started earlier.
    EXPECT_EQ(callbacksOnceThereAre(1), std::vector<std::string>{"payment 1 o r"});
}

TEST_F(HostStandInsTest, TheFlagsSetTheChannelTheVersionCodeAndTheLoginTheStoreAnswersWith)
{
    // The password holds a colon itself: the split is at the first one, giving "hero" and "pa:ss".
    ASSERT_TRUE(answerWith({"--channel", "shop", "--version-code", "27", "--store-login", "hero:pa:ss"}));
    EXPECT_EQ(channel(), "shop");
    EXPECT_EQ(versionCode(), 27);
    login();
    EXPECT_EQ(callbacksOnceThereAre(1), std::vector<std::string>{"login hero pa:ss"});
}

TEST_F(HostStandInsTest, EveryCallIsLoggedOnceAndTheLoginAndPaymentArgumentsAreWithheld)
{
    ASSERT_TRUE(answerWith({"--store-login", "hero:secret-password"}));
    JavaBridge::callStaticVoidMethod(kPlatform, "platformAnalytics",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "app_start", "a", nullptr);
    login();
    JavaBridge::callStaticVoidMethod(kPlatform, "platformPay", "(IILjava/lang/String;Ljava/lang/String;)V", 5, 0,
        "secret-order", "secret-receipt");
    versionCode();
    standIns.logNewCalls();
    // The second call must add nothing: the four calls made above still give four lines.
    standIns.logNewCalls();

    EXPECT_EQ(logged, (std::vector<std::string>{
        "host: Java call com/qel/platform/PlatformManager.platformAnalytics"
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V (\"app_start\", \"a\", null)",
        "host: Java call com/qel/platform/PlatformManager.platformLogin(Ljava/lang/String;)V (arguments withheld)",
        "host: Java call com/qel/platform/PlatformManager.platformPay(IILjava/lang/String;Ljava/lang/String;)V"
        " (arguments withheld)",
        "host: Java call com/qel/util/DeviceManager.getVersionCode()I ()",
    }));
    // One login and one payment were requested, hence two answers to wait for.
    callbacksOnceThereAre(2);
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}
} // namespace
