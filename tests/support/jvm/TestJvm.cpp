// The tests' Java VM.
#include "TestJvm.h"

#include "JavaVirtualMachine.h"

#include <gtest/gtest.h>

#include <sstream>

// Gives the tests one Java VM, started on demand, and wraps the JNI steps they need. Helpers that
// use JNI get their environment from env, which goes through vm first, so tests need no setup
// call. Lookups and calls into Java are followed by expectNoException, which turns a pending
// exception into a test failure and clears it so that later JNI calls are allowed. Failures are
// recorded with ADD_FAILURE, which does not end the test.
JavaVM* TestJvm::vm()
{
    JavaVM* vm = JavaVirtualMachine::start(QEL_PLATFORM_JAR, {"-Xcheck:jni", "-XX:+UseSerialGC", "-Xmx128m"});
    if (!vm)
        ADD_FAILURE() << "the Java VM did not start";
    return vm;
}

// Starting the VM comes first because mainEnv has nothing to give before that. A JNIEnv is valid
// only on its own thread, so helpers built on this belong on the main thread.
JNIEnv* TestJvm::env()
{
    vm();
    return JavaVirtualMachine::mainEnv();
}

std::vector<std::string> TestJvm::jniWarnings()
{
    std::vector<std::string> lines;
    std::istringstream output(JavaVirtualMachine::output());
    for (std::string line; std::getline(output, line);) {
        // The JNI checker marks its findings with these words; any other output line that contains
        // one of them is returned too.
        if (line.find("WARNING") != std::string::npos || line.find("FATAL") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The name takes the slash form, as in "com/qel/engine/EngineActivity". The caller has to delete
// the returned reference.
jclass TestJvm::findClass(const char* className)
{
    JNIEnv* e = env();
    jclass found = e->FindClass(className);
    expectNoException(className);
    if (!found)
        ADD_FAILURE() << "no class " << className;
    return found;
}

void TestJvm::expectNoException(const char* doing)
{
    JNIEnv* e = env();
    if (!e->ExceptionCheck())
        return;
    e->ExceptionDescribe(); // prints and clears
    ADD_FAILURE() << "Java exception while " << doing;
}

void TestJvm::loadLibrary(const std::string& path)
{
    JNIEnv* e = env();
    jclass activity = findClass("com/qel/engine/EngineActivity");
    jmethodID load = e->GetStaticMethodID(activity, "loadLibrary", "(Ljava/lang/String;)V");
    expectNoException("looking up EngineActivity.loadLibrary");
    jstring name = e->NewStringUTF(path.c_str());
    e->CallStaticVoidMethod(activity, load, name);
    // The joined string is a temporary that lives until the end of this statement, long enough for
    // the check to use its characters.
    expectNoException(("loading " + path).c_str());
    e->DeleteLocalRef(name);
    e->DeleteLocalRef(activity);
}

void TestJvm::registerNative(const char* className, const char* name, const char* signature, void* function)
{
    JNIEnv* e = env();
    jclass owner = findClass(className);
    // JNINativeMethod declares its texts as non-const pointers, hence the casts.
    JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    if (e->RegisterNatives(owner, &method, 1) != JNI_OK)
        ADD_FAILURE() << "could not bind " << className << "." << name;
    expectNoException("binding a native method");
    e->DeleteLocalRef(owner);
}

int TestJvm::callFromJavaThreads(IndexedEntry entry, int threads, int calls)
{
    // Registering again replaces the function bound before, so each run can bring its own entry.
    registerNative("com/qel/support/NativeThreads", "indexedCall", "(II)V", reinterpret_cast<void*>(entry));
    JNIEnv* e = env();
    jclass owner = findClass("com/qel/support/NativeThreads");
    jmethodID run = e->GetStaticMethodID(owner, "runIndexed", "(II)I");
    expectNoException("looking up NativeThreads.runIndexed");
    const jint failed = e->CallStaticIntMethod(owner, run, threads, calls);
    expectNoException("running the Java threads");
    e->DeleteLocalRef(owner);
    return failed;
}

// The length is passed along, so zero units inside the text and unpaired surrogates reach Java
// unchanged.
jstring TestJvm::newString(const std::u16string& units)
{
    return env()->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Null and empty both give an empty result; a caller that must tell them apart has to test for
// null first.
std::u16string TestJvm::units(jstring text)
{
    JNIEnv* e = env();
    if (!text)
        return std::u16string();
    // The length counts UTF-16 units, so a character beyond U+FFFF takes two places.
    std::u16string result(static_cast<size_t>(e->GetStringLength(text)), u'\0');
    e->GetStringRegion(text, 0, static_cast<jsize>(result.size()), reinterpret_cast<jchar*>(&result[0]));
    return result;
}
