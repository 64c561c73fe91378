// The platform class's native methods: the events only turn their Java strings into texts and queue an entry;
// the getters read nothing but the published copy, so no Android thread touches the main thread's objects.
#include "PlatformCallbacks.h"

#include "JavaBridge.h"
#include "JavaLocalRef.h"
#include "PlatformRunLogin.h"
#include "PlatformRunOnLua.h"
#include "PlatformRunPay.h"
#include "UserInfoSnapshot.h"

namespace {
// Connects the Java platform class to the engine in both directions. Login, payment and
// back-to-login events go to the matching run class, while the getters answer from the user info
// snapshot, nearly all through two helpers that take a pointer to the wanted field.
// PlatformCallbacks::bind ties the functions to the Java methods by name and signature, so a new
// native needs both its function and a row in that table. The class name is written with slashes,
// as JNI lookups expect.
constexpr const char* kPlatformClass = "com/qel/platform/PlatformManager";

// Takes the field as a pointer to member, so one body serves every integer getter. Each call reads
// the snapshot anew; two getters called in a row may therefore answer from different publications.
jint intField(int _userInfo_::*field) { return UserInfoSnapshot::read().*field; }

jstring textField(JNIEnv* env, std::string _userInfo_::*field)
{
    // The field is used within the same full expression as the read, so the string stays alive for
    // the conversion even if read() returns a temporary.
    return JavaBridge::newString(env, UserInfoSnapshot::read().*field);
}
} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_qel_platform_PlatformManager_onLoginGame(JNIEnv* env, jclass, jstring username,
    jstring password)
{
    // The Java strings are converted here, on the calling thread, because env belongs to this
    // thread and the jstring references end when the native method returns.
    PlatformRunLogin::creatNewRun(JavaBridge::jstringToString(env, username),
        JavaBridge::jstringToString(env, password));
}

JNIEXPORT void JNICALL Java_com_qel_platform_PlatformManager_onPayment(JNIEnv* env, jclass, jint number,
    jstring first, jstring second)
{
    // Named locals keep the characters alive while creatNewRun uses the c_str() pointers; those
    // pointers are valid only until this function returns.
    const std::string firstText = JavaBridge::jstringToString(env, first);
    const std::string secondText = JavaBridge::jstringToString(env, second);
    PlatformRunPay::creatNewRun(number, firstText.c_str(), secondText.c_str());
}

JNIEXPORT void JNICALL Java_com_qel_platform_PlatformManager_backLogin(JNIEnv*, jclass)
{
    // The run is given nothing but this name; the event has no arguments from Java.
    PlatformRunOnLua::creatNewRun("backLogin");
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getServerId(JNIEnv*, jclass)
{
    return intField(&_userInfo_::serverId);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getAccountId(JNIEnv*, jclass)
{
    // The Java name and the field name differ here, as they do for getName, which answers
    // userName.
    return intField(&_userInfo_::idAccount);
}

JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getName(JNIEnv* env, jclass)
{
    return textField(env, &_userInfo_::userName);
}

JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getGmUrl(JNIEnv* env, jclass)
{
    // This text does not come from a _userInfo_ field but from its own snapshot accessor, so
    // textField cannot serve it.
    return JavaBridge::newString(env, UserInfoSnapshot::gmUrl());
}

JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getServerName(JNIEnv* env, jclass)
{
    return textField(env, &_userInfo_::serverName);
}

JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getServerTitle(JNIEnv* env, jclass)
{
    return textField(env, &_userInfo_::serverTitle);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getLevel(JNIEnv*, jclass)
{
    return intField(&_userInfo_::level);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getVipLevel(JNIEnv*, jclass)
{
    return intField(&_userInfo_::vip_level);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getPointMoney(JNIEnv*, jclass)
{
    return intField(&_userInfo_::point_money);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getCreateTime(JNIEnv*, jclass)
{
    // The field is an int and the signature in bind is "()I". Widening it would mean changing the
    // field, this return type, the signature and the Java declaration together.
    return intField(&_userInfo_::create_time);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getPower(JNIEnv*, jclass)
{
    return intField(&_userInfo_::power);
}

JNIEXPORT jstring JNICALL Java_com_qel_platform_PlatformManager_getFamily(JNIEnv* env, jclass)
{
    return textField(env, &_userInfo_::family);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getSex(JNIEnv*, jclass)
{
    return intField(&_userInfo_::sex);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getFamilyId(JNIEnv*, jclass)
{
    return intField(&_userInfo_::family_id);
}

JNIEXPORT jint JNICALL Java_com_qel_platform_PlatformManager_getFamilyPos(JNIEnv*, jclass)
{
    return intField(&_userInfo_::family_pos);
}
}

namespace {
// The casts let the same code build whether jni.h declares these members as char* or const char*.
// The strings are literals and must not be written through.
JNINativeMethod native(const char* name, const char* signature, void* function)
{
    return JNINativeMethod {const_cast<char*>(name), const_cast<char*>(signature), function};
}
} // namespace

// Returns true only when the class was found and the registration left no exception pending. A
// null env or a missing class gives false before anything is registered.
bool PlatformCallbacks::bind(JNIEnv* env)
{
    if (!env)
        return false;
    // The wrapper owns the local reference to the class, so each way out of the function releases
    // it.
    JavaLocalRef<jclass> platform(env, JavaBridge::findClass(env, kPlatformClass));
    if (!platform)
        return false;
    const char* const text = "()Ljava/lang/String;";
    // The casts to void* hide the function types, so the compiler cannot check a signature against
    // its function. For example, "(ILjava/lang/String;Ljava/lang/String;)V" means an int and two
    // strings with no result, which has to match the parameters of onPayment after env and the
    // class.
    const JNINativeMethod natives[] = {
        native("onLoginGame", "(Ljava/lang/String;Ljava/lang/String;)V",
            reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_onLoginGame)),
        native("onPayment", "(ILjava/lang/String;Ljava/lang/String;)V",
            reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_onPayment)),
        native("backLogin", "()V", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_backLogin)),
        native("getServerId", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getServerId)),
        native("getAccountId", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getAccountId)),
        native("getName", text, reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getName)),
        native("getGmUrl", text, reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getGmUrl)),
        native("getServerName", text, reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getServerName)),
        native("getServerTitle", text, reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getServerTitle)),
        native("getLevel", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getLevel)),
        native("getVipLevel", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getVipLevel)),
        native("getPointMoney", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getPointMoney)),
        native("getCreateTime", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getCreateTime)),
        native("getPower", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getPower)),
        native("getFamily", text, reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getFamily)),
        native("getSex", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getSex)),
        native("getFamilyId", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getFamilyId)),
        native("getFamilyPos", "()I", reinterpret_cast<void*>(&Java_com_qel_platform_PlatformManager_getFamilyPos)),
    };
    // The count is worked out from the array, so adding a row needs no other change here.
    env->RegisterNatives(platform.get(), natives, sizeof natives / sizeof natives[0]);
    // A name or signature that the Java class does not declare as native raises NoSuchMethodError.
    // It is cleared here, since most JNI calls are not allowed while an exception is pending, and
    // reported to the caller as false.
    return !JavaBridge::clearPendingException(env, "binding the platform class's native methods");
}
