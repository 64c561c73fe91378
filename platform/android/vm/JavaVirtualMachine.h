// Starts a Java VM inside this process through the JNI invocation interface, as the Android side would have one
// running: the desktop host and the tests use it to run the library against real Java classes.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

class JavaVirtualMachine {
public:
    // Starts the process's VM with the class path and further options (such as "-Xcheck:jni"). A process can
    // hold only one VM: a later call answers the running one and ignores its arguments. Null when it fails.
    static JavaVM* start(const std::string& classPath, const std::vector<std::string>& options);
    static JavaVM* running();
    // The environment of the thread that started the VM.
    static JNIEnv* mainEnv();

    // Everything the VM has printed (its JNI warnings among it); it is also copied to standard error.
    static std::string output();
};
