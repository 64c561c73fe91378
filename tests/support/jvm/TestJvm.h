// The tests' Java VM: one per test process, with the Java stand-ins on its class path and JNI checks on.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

class TestJvm {
public:
    // Started at the first call with -Xcheck:jni; a VM that cannot start fails the test.
    static JavaVM* vm();
    // The environment of the test's main thread.
    static JNIEnv* env();

    // The lines of JNI warnings and errors the VM has printed so far.
    static std::vector<std::string> jniWarnings();

    // Loads a native library through the activity stand-in, as the game's activity does, running its JNI_OnLoad.
    static void loadLibrary(const std::string& path);
    // Binds a native method of a stand-in class to a function of the test.
    static void registerNative(const char* className, const char* name, const char* signature, void* function);

    // Binds NativeThreads.indexedCall to the entry and has that many Java threads call it, thread t with
    // (t, 0) up to (t, calls - 1) in order, all at once; answers when all have ended, with how many threw.
    using IndexedEntry = void(JNICALL*)(JNIEnv*, jclass, jint thread, jint call);
    static int callFromJavaThreads(IndexedEntry entry, int threads, int calls);

    // A class of the stand-ins as a local reference; a missing class fails the test.
    static jclass findClass(const char* className);
    // Fails the test when a Java exception is pending, with its description, and clears it.
    static void expectNoException(const char* doing);

    // Java strings from and to UTF-16 units, with no conversion of the library's in between.
    static jstring newString(const std::u16string& units);
    static std::u16string units(jstring text);
};
