// The library's entry points that the Android side calls by their JNI names.
#pragma once

#include <jni.h>

extern "C" {
// Run when the VM loads the library: keeps the VM for the bridge and answers the JNI version 1.4.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
// The engine activity's context, whose class loader finds the game's classes from then on.
JNIEXPORT void JNICALL Java_com_qel_engine_EngineActivity_nativeSetContext(JNIEnv* env, jclass activity,
    jobject context);
// The renderer's surface was made (width × height pixels): the first call opens the window and launches the game,
// a later one (the GL context was lost and made again) only restores the textures and the GL defaults.
JNIEXPORT void JNICALL Java_com_qel_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass renderer, jint width,
    jint height);
}
