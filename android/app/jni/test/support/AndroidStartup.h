// Brings the library up inside a running Java VM the way the Android side does, for a test program that links the
// library in rather than loading the shared object (the payment test's child): JNI_OnLoad, the native methods of the
// activity and of the platform class bound to this program's entry points, then the activity created, which
// hands over its context.
#pragma once

#include <jni.h>

class AndroidStartup {
public:
    // False, with the reason logged, when the VM is missing or a step fails.
    static bool start(JavaVM* vm);
};
