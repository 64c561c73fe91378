// The Java call record, read over plain JNI.
#include "JavaRecorder.h"

#include "TestJvm.h"
#include "Utf16Text.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {
// Reads and steers a call record kept on the Java side, so JavaRecorder holds no state of its own.
// Its calls into the recorder class go through callRecorder, which looks up class and method
// afresh, makes the call and reports a Java exception as a test failure. Texts going in become
// Java strings that are deleted after the call; texts coming back pass as UTF-16 units and end as
// UTF-8. Answers and recorded calls outlast a single test unless clear is called.
constexpr const char* kRecorder = "com/qel/support/Recorder";

// The signature must match the Java method exactly. A mismatch leaves a NoSuchMethodError pending,
// which is reported here under the method's name and cleared.
jmethodID method(jclass owner, const char* name, const char* signature)
{
    jmethodID found = TestJvm::env()->GetStaticMethodID(owner, name, signature);
    TestJvm::expectNoException(name);
    return found;
}

// A static call on the recorder, checked for exceptions.
template <class Result, class... Args>
Result callRecorder(Result (JNIEnv::*invoke)(jclass, jmethodID, ...), const char* name, const char* signature,
    Args... args)
{
    JNIEnv* env = TestJvm::env();
    jclass recorder = TestJvm::findClass(kRecorder);
    jmethodID found = method(recorder, name, signature);
    // Both branches run this straight after the call, because most JNI functions may not be used
    // while an exception is pending. Dropping the class reference each time keeps loops such as
    // the one in calls from piling up local references.
    auto finish = [&] {
        TestJvm::expectNoException(name);
        env->DeleteLocalRef(recorder);
    };
    // A void result cannot be held in a variable, so the branch is chosen at compile time. Result
    // follows from the JNIEnv member passed in: CallStaticIntMethod makes it jint.
    if constexpr (std::is_void_v<Result>) {
        (env->*invoke)(recorder, found, args...);
        finish();
    } else {
        Result result = (env->*invoke)(recorder, found, args...);
        finish();
        return result;
    }
}

// The arguments end in a C variadic call, where nothing checks them against the signature, so each
// must already have the JNI type that the descriptor names.
template <class... Args>
void callVoid(const char* name, const char* signature, Args... args)
{
    callRecorder(&JNIEnv::CallStaticVoidMethod, name, signature, args...);
}

// Goes by UTF-16 units because JNI's own UTF functions use modified UTF-8, which writes characters
// beyond U+FFFF as two surrogates.
std::string text(jobject value) { return Utf16Text::toUtf8(TestJvm::units(static_cast<jstring>(value))); }

// Owns both Java strings for the length of the call. A null value pointer becomes a Java null,
// which stays distinct from an empty string. The callback is a plain function pointer, so lambdas
// given here cannot capture.
void withKey(const std::string& key, const std::u16string* value, void (*call)(jstring, jstring))
{
    JNIEnv* env = TestJvm::env();
    jstring javaKey = env->NewStringUTF(key.c_str());
    jstring javaValue = value ? TestJvm::newString(*value) : nullptr;
    call(javaKey, javaValue);
    if (javaValue)
        env->DeleteLocalRef(javaValue);
    env->DeleteLocalRef(javaKey);
}

void setStringTo(const std::string& key, const std::u16string* value)
{
    withKey(key, value, [](jstring k, jstring v) {
        callVoid("setString", "(Ljava/lang/String;Ljava/lang/String;)V", k, v);
    });
}
} // namespace

void JavaRecorder::clear() { callVoid("clear", "()V"); }

std::vector<JavaCall> JavaRecorder::calls()
{
    JNIEnv* env = TestJvm::env();
    std::vector<JavaCall> result;
    const int count = callRecorder(&JNIEnv::CallStaticIntMethod, "count", "()I");
    for (int i = 0; i < count; ++i) {
        JavaCall call;
        jobject name = callRecorder(&JNIEnv::CallStaticObjectMethod, "call", "(I)Ljava/lang/String;", i);
        call.method = text(name);
        // Each reference is deleted within its own pass, as a long record would otherwise hold one
        // for every name and argument until the end.
        env->DeleteLocalRef(name);
        const int arguments = callRecorder(&JNIEnv::CallStaticIntMethod, "argumentCount", "(I)I", i);
        for (int j = 0; j < arguments; ++j) {
            jobject argument = callRecorder(&JNIEnv::CallStaticObjectMethod, "argument", "(II)Ljava/lang/String;", i, j);
            call.arguments.push_back(argument ? text(argument) : "(null)");
            if (argument)
                env->DeleteLocalRef(argument);
        }
        result.push_back(call);
    }
    return result;
}

int JavaRecorder::countOf(const std::string& key)
{
    int found = 0;
    for (const JavaCall& call : calls()) {
        // The key must be followed directly by the descriptor's bracket: "a/B.get" counts
        // "a/B.get()I" but not "a/B.getName()I". Overloads that differ only in their descriptor
        // are counted together.
        if (call.method.compare(0, key.size(), key) == 0 && call.method.size() > key.size()
            && call.method[key.size()] == '(')
            ++found;
    }
    return found;
}

void JavaRecorder::setInt(const std::string& key, int value)
{
    JNIEnv* env = TestJvm::env();
    jstring javaKey = env->NewStringUTF(key.c_str());
    callVoid("setInt", "(Ljava/lang/String;I)V", javaKey, static_cast<jint>(value));
    env->DeleteLocalRef(javaKey);
}

void JavaRecorder::setString(const std::string& key, const std::string& utf8)
{
    const std::u16string units = Utf16Text::fromUtf8(utf8);
    setStringTo(key, &units);
}

void JavaRecorder::setString(const std::string& key, const std::u16string& units) { setStringTo(key, &units); }

void JavaRecorder::setNullString(const std::string& key) { setStringTo(key, nullptr); }

void JavaRecorder::failWith(const std::string& key, const std::string& message)
{
    const std::u16string units = Utf16Text::fromUtf8(message);
    withKey(key, &units, [](jstring k, jstring v) {
        callVoid("failWith", "(Ljava/lang/String;Ljava/lang/String;)V", k, v);
    });
}

// A null array from Java gives an empty result, the same as an array of length 0.
std::vector<int> JavaRecorder::codePoints(int call, int argument)
{
    JNIEnv* env = TestJvm::env();
    jobject points = callRecorder(&JNIEnv::CallStaticObjectMethod, "codePoints", "(II)[I", call, argument);
    std::vector<int> result;
    if (!points)
        return result;
    const jsize count = env->GetArrayLength(static_cast<jintArray>(points));
    result.resize(static_cast<size_t>(count));
    // An empty vector may have a null data pointer, so nothing is copied then. The region call
    // copies the elements, which leaves no pinned array to release.
    if (count > 0)
        env->GetIntArrayRegion(static_cast<jintArray>(points), 0, count, reinterpret_cast<jint*>(result.data()));
    env->DeleteLocalRef(points);
    return result;
}
