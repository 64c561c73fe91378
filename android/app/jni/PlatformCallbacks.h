// The native methods of the game's Android platform class, which the store and the Android side call on threads
// of their own: three events taken to the main thread, and fifteen getters of the player's facts.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_qel_platform_PlatformManager_onLoginGame(JNIEnv* env, jclass owner, jstring username,
    jstring password);
JNIEXPORT void JNICALL Java_com_qel_platform_PlatformManager_onPayment(JNIEnv* env, jclass owner, jint number,
    jstring first, jstring second);
JNIEXPORT void JNICALL Java_com_qel_platform_PlatformManager_backLogin(JNIEnv* env, jclass owner);

// The getters answer at once from the copy of the player's record the main thread publishes.
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getServerId(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getAccountId(JNIEnv* env, jclass owner);
JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getName(JNIEnv* env, jclass owner);
JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getGmUrl(JNIEnv* env, jclass owner);
JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getServerName(JNIEnv* env, jclass owner);
JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getServerTitle(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getLevel(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getVipLevel(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getPointMoney(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getCreateTime(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getPower(JNIEnv* env, jclass owner);
JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getFamily(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getSex(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getFamilyId(JNIEnv* env, jclass owner);
JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getFamilyPos(JNIEnv* env, jclass owner);
}

class PlatformCallbacks {
public:
    // Binds the platform class's native methods to these entry points, for a program that links the library in
    // rather than having the VM load the shared object; false, with the reason logged, when it cannot.
    static bool bind(JNIEnv* env);
};
