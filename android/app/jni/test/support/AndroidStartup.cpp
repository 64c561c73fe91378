// Start-up of the library's Android side inside a program's own Java VM.
#include "AndroidStartup.h"

#include "EngineLog.h"
#include "JavaBridge.h"
#include "JavaLocalRef.h"
#include "NativeEntry.h"
#include "PlatformCallbacks.h"

// Each step needs the one before it, and the first that fails ends the start with false. The JNI
// calls that can throw are followed by clearPendingException, because most JNI calls are not
// allowed while a Java exception is pending.
bool AndroidStartup::start(JavaVM* vm)
{
    if (!vm) {
        EngineLog::log("AndroidStartup: no Java VM");
        return false;
    }
    JNI_OnLoad(vm, nullptr);
    JNIEnv* env = JavaBridge::getEnv();
    if (!env)
        return false;
    JavaLocalRef<jclass> activity(env, JavaBridge::findClass(env, JavaBridge::kActivityClassName));
    if (!activity)
        return false;
    // The VM looks up native methods by name only in libraries loaded through Java, so a linked-in
    // entry point has to be registered. This comes before create, which hands the context over
    // through it.
    JNINativeMethod natives[] = {
        {const_cast<char*>("nativeSetContext"), const_cast<char*>("(Ljava/lang/Object;)V"),
            reinterpret_cast<void*>(&Java_com_qel_engine_EngineActivity_nativeSetContext)},
    };
    env->RegisterNatives(activity.get(), natives, sizeof natives / sizeof natives[0]);
    if (JavaBridge::clearPendingException(env, "binding the activity's native methods"))
        return false;
    if (!PlatformCallbacks::bind(env))
        return false;
    jmethodID create = env->GetStaticMethodID(activity.get(), "create", "()Lcom/qel/engine/EngineActivity;");
    if (JavaBridge::clearPendingException(env, "looking up the activity's create"))
        return false;
    JavaLocalRef<jobject> created(env, env->CallStaticObjectMethod(activity.get(), create));
    if (JavaBridge::clearPendingException(env, "creating the activity"))
        return false;
    // The answer rests on the class loader JavaBridge holds by now, not on the object create
    // returned.
    return JavaBridge::hasClassLoader();
}
