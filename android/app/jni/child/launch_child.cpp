// The child program of the launch test: one process of the game, launched as a phone launches it (the renderer's
// surface made at 1334x750), with the resources of the first argument and the store the environment names
// ($XDG_DATA_HOME); prints how many calls reached Java and whether the update scene runs after one frame.
//
//   launch_child RESOURCES
//
// Exits 0 once it has printed "analytics reports N, scene running|none", 1 when its Java VM did not start, 2 on usage.
#include "Director.h"
#include "JavaBridge.h"
#include "JavaLocalRef.h"
#include "JavaVirtualMachine.h"
#include "NativeEntry.h"
#include "TQPath.h"
#include "UpdateScene.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    JavaVM* vm = JavaVirtualMachine::start(QEL_PLATFORM_JAR, {"-Xcheck:jni"});
    if (!vm)
        return 1;
    JNI_OnLoad(vm, nullptr);
    TQPath::getSingleton()->setResourcePath(argv[1]);
    JNIEnv* env = JavaBridge::getEnv();
    JavaLocalRef<jclass> renderer(env, JavaBridge::findClass(env, "com/qel/engine/EngineRenderer"));
    if (!renderer)
        return 1;
    JNINativeMethod native {const_cast<char*>("nativeInit"), const_cast<char*>("(II)V"),
        reinterpret_cast<void*>(&Java_com_qel_engine_EngineRenderer_nativeInit)};
    env->RegisterNatives(renderer.get(), &native, 1);
    jmethodID created = env->GetStaticMethodID(renderer.get(), "onSurfaceCreated", "(II)V");
    if (JavaBridge::clearPendingException(env, "binding the renderer"))
        return 1;
    env->CallStaticVoidMethod(renderer.get(), created, 1334, 750);
    if (JavaBridge::clearPendingException(env, "making the surface"))
        return 1;
    Director::sharedDirector()->mainLoop(1.0f / 60);
    const int calls = JavaBridge::callStaticIntMethod("com/qel/support/Recorder", "count", "()I").value_or(0);
    int reports = 0;
    for (int i = 0; i < calls; ++i) {
        const std::string call =
            JavaBridge::callStaticStringMethod("com/qel/support/Recorder", "call", "(I)Ljava/lang/String;", i)
                .value_or("");
        reports += call.rfind("com/qel/platform/PlatformManager.platformAnalytics(", 0) == 0 ? 1 : 0;
    }
    const bool running = dynamic_cast<UpdateScene*>(Director::sharedDirector()->getRunningScene()) != nullptr;
    std::printf("analytics reports %d, scene %s\n", reports, running ? "running" : "none");
    return 0;
}
