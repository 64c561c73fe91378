// The Java bridge against a real Java VM and the Java stand-ins.
#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "TestJvm.h"

#include "EngineLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// These tests drive JavaBridge's static calls, class loader and thread attachment through a live
// VM, and compare two views of each call: what the C++ caller gets back and what JavaRecorder
// noted on the Java side. Answers and exceptions are planted in the recorder before a call, while
// the bridge's own reports are read from EngineLog. The fixture resets this shared state before
// each of its tests and afterwards rejects a pending exception or a JNI warning. The one test that
// needs a bridge with no VM stays outside the fixture.
constexpr const char* kPlatform = "com/qel/platform/PlatformManager";
constexpr const char* kDevice = "com/qel/util/DeviceManager";
// The JNI descriptor of a method that takes one String and returns nothing, used for both
// platformLogin and openURL.
constexpr const char* kTextSignature = "(Ljava/lang/String;)V";

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JavaBridge::setJavaVM(TestJvm::vm());
        // Tests compare total call counts and search the log for exact lines, so leftovers from an
        // earlier test could break or falsely satisfy them.
        JavaRecorder::clear();
        EngineLog::clearRecent();
    }
    void TearDown() override
    {
        // A pending exception would stay on this thread and make most JNI calls of the next test
        // illegal.
        EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(TestJvm::jniWarnings().empty()) << TestJvm::jniWarnings().front();
    }
};

TEST_F(JavaBridgeTest, StaticCallReachesJavaWithItsNameSignatureAndArguments)
{
    // The variable gives the null the type const char*; a bare nullptr would be passed as
    // std::nullptr_t.
    const char* noText = nullptr;
    EXPECT_TRUE(JavaBridge::callStaticVoidMethod(kPlatform, "platformPay", "(IILjava/lang/String;Ljava/lang/String;)V",
        3, -7, "order-1", std::string("")));
    EXPECT_TRUE(JavaBridge::callStaticVoidMethod(kPlatform, "platformAnalytics",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "app_start", noText, "b"));

    const std::vector<JavaCall> calls = JavaRecorder::calls();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "com/qel/platform/PlatformManager.platformPay(IILjava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"3", "-7", "order-1", ""}));
    EXPECT_EQ(calls[1].method,
        "com/qel/platform/PlatformManager.platformAnalytics(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    // The null text is recorded as "(null)" and the empty std::string above as "", which shows
    // that the bridge keeps the two apart.
    EXPECT_EQ(calls[1].arguments, (std::vector<std::string>{"app_start", "(null)", "b"}));
}

TEST_F(JavaBridgeTest, IntAndStringMethodsAnswerWhatJavaReturns)
{
    // Planted answers are keyed by class and method without the signature, unlike
    // JavaCall::method, which includes it.
    JavaRecorder::setInt("com/qel/util/DeviceManager.getVersionCode", 27);
    JavaRecorder::setString("com/qel/platform/PlatformManager.getChannel", std::string("shop"));

    EXPECT_EQ(JavaBridge::callStaticIntMethod(kDevice, "getVersionCode", "()I"), 27);
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kPlatform, "getChannel", "()Ljava/lang/String;"), "shop");
    EXPECT_EQ(JavaRecorder::countOf("com/qel/util/DeviceManager.getVersionCode"), 1);
}

TEST_F(JavaBridgeTest, NullJavaStringReadsAsEmptyText)
{
    JavaRecorder::setNullString("com/qel/util/DeviceManager.getOpenUDID");
    const std::optional<std::string> udid = JavaBridge::callStaticStringMethod(kDevice, "getOpenUDID", "()Ljava/lang/String;");
    // A null from Java is still a completed call, so the optional holds a value; an empty optional
    // is kept for calls that failed.
    ASSERT_TRUE(udid.has_value());
    EXPECT_EQ(*udid, "");
    EXPECT_EQ(JavaBridge::jstringToString(TestJvm::env(), nullptr), "");
}

TEST_F(JavaBridgeTest, MissingClassOrMethodAnswersFalseWithNoPendingException)
{
    struct Missing {
        const char* className;
        const char* method;
        const char* signature;
    };
    // One unknown class, one unknown name, then two methods that do exist but under another
    // signature: other tests reach enterGame as ()V and platformLogin with a String.
    const Missing cases[] = {
        {"com/qel/platform/NoSuchClass", "enterGame", "()V"},
        {kPlatform, "noSuchMethod", "()V"},
        {kPlatform, "enterGame", "(I)V"},
        {kPlatform, "platformLogin", "(I)V"},
    };
    for (const Missing& m : cases) {
        JavaMethodInfo info;
        EXPECT_FALSE(JavaBridge::getStaticMethodInfo(info, m.className, m.method, m.signature)) << m.method;
        EXPECT_EQ(info.classID, nullptr);
        // A failed JNI class or method lookup leaves a Java error pending, so the bridge has to
        // clear it before it makes the next call.
        EXPECT_FALSE(TestJvm::env()->ExceptionCheck()) << m.className << "." << m.method << m.signature;
        EXPECT_FALSE(JavaBridge::callStaticVoidMethod(m.className, m.method, m.signature));
        EXPECT_FALSE(JavaBridge::callStaticIntMethod(m.className, m.method, m.signature).has_value());
        EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
    }
    EXPECT_TRUE(JavaRecorder::calls().empty());
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("JavaBridge: no static method com/qel/platform/PlatformManager.noSuchMethod()V"));
}

TEST_F(JavaBridgeTest, ArgumentsThatDoNotMatchTheSignatureAreNotPassed)
{
    // Each call would hand Java values of the wrong kind; none may reach it.
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kPlatform, "platformLogin", kTextSignature, 5));
    // The number of arguments is checked as well as their kinds: one too few here, one too many on
    // the next line.
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kPlatform, "platformLogin", kTextSignature));
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kPlatform, "platformLogin", kTextSignature, "a", "b"));
    // The return type counts too: enterGame returns nothing, so it can't answer an int, and
    // getVersionCode below returns an int, not a String.
    EXPECT_FALSE(JavaBridge::callStaticIntMethod(kPlatform, "enterGame", "()V").has_value());
    EXPECT_FALSE(JavaBridge::callStaticStringMethod(kDevice, "getVersionCode", "()I").has_value());
    EXPECT_TRUE(JavaRecorder::calls().empty());
    // The logged (I)V is built from the arguments actually given, here the single int 5 of the
    // first call.
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("JavaBridge: com/qel/platform/PlatformManager.platformLogin(Ljava/lang/String;)V "
                                    "not called: the call passes (I)V"));
}

TEST_F(JavaBridgeTest, ExceptionThrownByJavaIsClearedAndLogged)
{
    JavaRecorder::failWith("com/qel/util/DeviceManager.getVersionCode", "no package manager");
    JavaRecorder::failWith("com/qel/platform/PlatformManager.enterGame", "store gone");

    // The failure shows as an empty optional, so a caller can tell it from a version code of 0.
    EXPECT_FALSE(JavaBridge::callStaticIntMethod(kDevice, "getVersionCode", "()I").has_value());
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kPlatform, "enterGame", "()V"));
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
    // IsSupersetOf accepts the two lines in either order and among other log lines.
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::IsSupersetOf({"JavaBridge: calling com/qel/util/DeviceManager.getVersionCode threw "
                                         "java.lang.IllegalStateException: no package manager",
                                         "JavaBridge: calling com/qel/platform/PlatformManager.enterGame threw "
                                         "java.lang.IllegalStateException: store gone"}));

    // The bridge stays usable.
    EXPECT_TRUE(JavaBridge::callStaticVoidMethod(kPlatform, "levelUp", "()V"));
    EXPECT_EQ(JavaRecorder::countOf("com/qel/platform/PlatformManager.levelUp"), 1);
}

TEST_F(JavaBridgeTest, CharacterOutsideTheBasicPlaneSurvivesBothWays)
{
    // The literal is split because a hex escape takes every hex digit after it: "\x80b" would read
    // the b as part of the number. The four bytes F0 9F 98 80 are U+1F600 in standard UTF-8, which
    // JNI's own modified UTF-8 would write as two surrogates of three bytes each.
    ASSERT_TRUE(JavaBridge::callStaticVoidMethod(kDevice, "openURL", kTextSignature, "a\xF0\x9F\x98\x80" "b"));
    EXPECT_EQ(JavaRecorder::codePoints(0, 0), (std::vector<int>{'a', 0x1F600, 'b'}));

    // On the Java side U+1F600 is a surrogate pair, two UTF-16 units that must come back as one
    // four-byte sequence; U+00E9 covers the two-byte form, C3 A9.
    JavaRecorder::setString("com/qel/util/DeviceManager.getOsVersion", std::u16string(u"x\U0001F600\u00E9y"));
    EXPECT_EQ(JavaBridge::callStaticStringMethod(kDevice, "getOsVersion", "()Ljava/lang/String;"),
        "x\xF0\x9F\x98\x80\xC3\xA9y");
}

TEST_F(JavaBridgeTest, TenThousandCallsLeaveNoLocalReference)
{
    JavaRecorder::setString("com/qel/util/DeviceManager.getOsVersion", std::string("14"));
    // Nothing in this loop returns from a native method to Java, which is when the VM frees local
    // references by itself, so even one left behind per call would pile up.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_TRUE(JavaBridge::callStaticStringMethod(kDevice, "getOsVersion", "()Ljava/lang/String;").has_value());
        ASSERT_TRUE(JavaBridge::callStaticIntMethod(kDevice, "getVersionCode", "()I").has_value());
        if (i % 10 == 0) { // a void call with a text argument, recorded, so fewer to keep the record small
            ASSERT_TRUE(JavaBridge::callStaticVoidMethod(kDevice, "openURL", kTextSignature, "http://x"));
        }
    }
    // The failing path is run as well, since it must not leave a reference or an exception either.
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kPlatform, "noSuchMethod", "()V"));
    // TearDown checks that -Xcheck:jni printed no warning about local references.
    JavaRecorder::clear();
}

// The number of Java threads in the main thread group, which natively attached threads join.
int activeJavaThreads()
{
    JNIEnv* env = TestJvm::env();
    jclass thread = TestJvm::findClass("java/lang/Thread");
    // activeCount covers the calling thread's group and its subgroups, so callers compare two
    // readings made on the same thread rather than expect a fixed number.
    jint count = env->CallStaticIntMethod(thread, env->GetStaticMethodID(thread, "activeCount", "()I"));
    TestJvm::expectNoException("counting Java threads");
    env->DeleteLocalRef(thread);
    return count;
}

TEST_F(JavaBridgeTest, NativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds)
{
    const int before = activeJavaThreads();
    std::mutex mutex;
    std::condition_variable changed;
    // called and mayEnd are shared under the mutex. answered needs no lock, because the worker
    // writes it before it ends and it is read only after join.
    bool called = false;
    bool mayEnd = false;
    bool answered = false;
    std::thread worker([&] {
        answered = JavaBridge::callStaticVoidMethod(kPlatform, "platformLogin", kTextSignature, "from a native thread");
        std::unique_lock<std::mutex> lock(mutex);
        called = true;
        changed.notify_all();
        // Keeps the worker alive after its call so that its attachment can be counted. Waiting
        // releases the mutex, and the predicate also covers a mayEnd set before the wait begins.
        changed.wait(lock, [&] { return mayEnd; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return called; });
    }
    // An EXPECT, not an ASSERT: leaving the test here would destroy a std::thread that is still
    // joinable, which terminates the process.
    EXPECT_EQ(activeJavaThreads(), before + 1);
    {
        std::lock_guard<std::mutex> lock(mutex);
        mayEnd = true;
        changed.notify_all();
    }
    worker.join();
    EXPECT_TRUE(answered);
    // Read after join, since the detachment is tied to the thread's end and not to the end of its
    // call.
    EXPECT_EQ(activeJavaThreads(), before);
    ASSERT_EQ(JavaRecorder::calls().size(), 1u);
    EXPECT_EQ(JavaRecorder::calls()[0].arguments[0], "from a native thread");
}

// Bound to NativeThreads.indexedCall: the bridge called back from a Java thread uses that thread's environment.
void JNICALL callJavaBack(JNIEnv*, jclass, jint thread, jint call)
{
    // The thread and call numbers travel as the two int arguments, so the recorder's list shows
    // which thread made each call. The JNIEnv passed in is left unused: the bridge has to find the
    // thread's environment itself.
    JavaBridge::callStaticVoidMethod(kPlatform, "platformPay", "(IILjava/lang/String;Ljava/lang/String;)V",
        static_cast<int>(thread), static_cast<int>(call), "", "");
}

TEST_F(JavaBridgeTest, JavaThreadsCallingNativeCodeCanCallJavaAgain)
{
    EXPECT_EQ(TestJvm::callFromJavaThreads(&callJavaBack, 4, 50), 0);

    // Each thread's calls arrive in its own order.
    int next[4] = {0, 0, 0, 0};
    const std::vector<JavaCall> calls = JavaRecorder::calls();
    // 4 threads with 50 calls each.
    ASSERT_EQ(calls.size(), 200u);
    for (const JavaCall& call : calls) {
        const int thread = std::stoi(call.arguments[0]);
        // Checked before thread is used as an index into next.
        ASSERT_TRUE(thread >= 0 && thread < 4);
        // Calls of different threads may interleave, so each thread has its own counter: the third
        // call of thread 2 must carry 2, whatever came between.
        EXPECT_EQ(std::stoi(call.arguments[1]), next[thread]++);
    }
}

TEST_F(JavaBridgeTest, ClassLoaderComesFromTheContextAndServesAttachedThreads)
{
    EXPECT_FALSE(JavaBridge::hasClassLoader());
    JNIEnv* env = TestJvm::env();
    jclass activityClass = TestJvm::findClass("com/qel/engine/EngineActivity");
    // AllocObject creates the activity without running a constructor.
    jobject activity = env->AllocObject(activityClass);
    ASSERT_TRUE(JavaBridge::setClassLoaderFrom(env, activity));
    EXPECT_TRUE(JavaBridge::hasClassLoader());
    EXPECT_EQ(JavaRecorder::countOf("com/qel/engine/EngineActivity.getClassLoader"), 1);

    bool answered = false;
    // On a thread attached from native code, JNI's FindClass has no Java caller whose loader it
    // could use, which is why the bridge keeps the context's loader. Joining at once makes it
    // valid to read answered below.
    std::thread([&] { answered = JavaBridge::callStaticVoidMethod(JavaBridge::kActivityClassName, "exit", "()V"); })
        .join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(JavaRecorder::countOf("com/qel/engine/EngineActivity.exit"), 1);
    // A class that the loader can't find must fail like any other, with no exception left for
    // TearDown to see.
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod("com/qel/engine/NoSuchActivity", "exit", "()V"));
    env->DeleteLocalRef(activity);
    env->DeleteLocalRef(activityClass);
}

TEST_F(JavaBridgeTest, ContextWithoutClassLoaderIsRefused)
{
    JNIEnv* env = TestJvm::env();
    // A real Java object of the wrong kind: String has no getClassLoader method.
    jstring notAContext = env->NewStringUTF("context");
    EXPECT_FALSE(JavaBridge::setClassLoaderFrom(env, notAContext));
    EXPECT_FALSE(JavaBridge::setClassLoaderFrom(env, nullptr));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(JavaBridge::hasClassLoader());
    env->DeleteLocalRef(notAContext);
}

// Uses plain TEST because the fixture's SetUp would hand the bridge a VM; it expects a process in
// which none has been set yet.
TEST(JavaBridgeWithoutVmTest, CallsAnswerFalseBeforeTheVmIsSet)
{
    EXPECT_EQ(JavaBridge::getEnv(), nullptr);
    EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kPlatform, "enterGame", "()V"));
    EXPECT_FALSE(JavaBridge::callStaticStringMethod(kPlatform, "getChannel", "()Ljava/lang/String;").has_value());
}
} // namespace
