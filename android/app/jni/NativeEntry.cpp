// The JNI entry points of the library.
#include "NativeEntry.h"

#include "JavaBridge.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved)
{
    (void)reserved;
    JavaBridge::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_qel_engine_EngineActivity_nativeSetContext(JNIEnv* env, jclass activity,
    jobject context)
{
    (void)activity;
    JavaBridge::setClassLoaderFrom(env, context);
}
}
