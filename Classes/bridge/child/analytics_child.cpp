// The child program of the analytics test: one launch of the game that reports the event "app_start" with its
// Java VM, in the store the environment names ($XDG_DATA_HOME), and prints how many calls reached Java.
//
//   analytics_child
//
// Exits 0 once it has printed "java calls N", 1 when its Java VM did not start.
#include "JavaBridge.h"
#include "JavaVirtualMachine.h"
#include "PlatformManager.h"

#include <cstdio>

int main()
{
    JavaVM* vm = JavaVirtualMachine::start(QEL_PLATFORM_JAR, {"-Xcheck:jni"});
    if (!vm)
        return 1;
    JavaBridge::setJavaVM(vm);
    PlatformManager::getSingleton()->platformAnalytics("app_start", "", "");
    const int calls = JavaBridge::callStaticIntMethod("com/qel/support/Recorder", "count", "()I").value_or(-1);
    std::printf("java calls %d\n", calls);
    return 0;
}
