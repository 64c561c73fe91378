// The engine's bridge to the Java side: the process's Java VM, the activity's class loader, static method calls
// and the string conversions between UTF-8 texts and Java strings.
#pragma once

#include "JavaArguments.h"

#include <jni.h>

#include <optional>
#include <string>

// A static method found by JavaBridge::getStaticMethodInfo. The caller owns classID, a local reference it
// deletes after the call.
struct JavaMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JavaBridge {
public:
    // The engine's activity class, whose static exit ends the application.
    static constexpr const char* kActivityClassName = "com/qel/engine/EngineActivity";

    // Set once, when the library is loaded; every thread's environment comes from it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment; a thread that is not yet attached is attached, and detached again when
    // it ends. Null when there is no VM or the thread cannot be attached.
    static JNIEnv* getEnv();

    // Takes the class loader of the context object (its getClassLoader()), through which classes are found from
    // then on, also on threads that native code attached. False, with the old loader kept, when it has none.
    static bool setClassLoaderFrom(JNIEnv* env, jobject context);
    static bool hasClassLoader();
    // A local reference to the class of the path ("com/qel/util/DeviceManager"), or null with no exception pending.
    static jclass findClass(JNIEnv* env, const char* className);

    // Looks the static method up; false, with nothing to delete and no exception pending, when the class or
    // the method is missing.
    static bool getStaticMethodInfo(JavaMethodInfo& info, const char* className, const char* methodName,
        const char* signature);

    // Calls a static method with int and text arguments, which must match the signature. Java strings made for
    // the call and the class reference are deleted before these return. A missing method, arguments that do
    // not match the signature, or an exception thrown by the method (cleared and logged) give false or no value.
    template <class... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature,
        const Args&... args)
    {
        return callStatic(className, methodName, signature, "V",
            [](const JavaMethodInfo& info, const jvalue* values) {
                info.env->CallStaticVoidMethodA(info.classID, info.methodID, values);
            },
            args...);
    }
    template <class... Args>
    static std::optional<int> callStaticIntMethod(const char* className, const char* methodName,
        const char* signature, const Args&... args)
    {
        jint result = 0;
        if (!callStatic(className, methodName, signature, "I",
                [&result](const JavaMethodInfo& info, const jvalue* values) {
                    result = info.env->CallStaticIntMethodA(info.classID, info.methodID, values);
                },
                args...))
            return std::nullopt;
        return result;
    }
    // A Java null answers "".
    template <class... Args>
    static std::optional<std::string> callStaticStringMethod(const char* className, const char* methodName,
        const char* signature, const Args&... args)
    {
        std::string result;
        if (!callStatic(className, methodName, signature, "Ljava/lang/String;",
                [&result](const JavaMethodInfo& info, const jvalue* values) {
                    jobject text = info.env->CallStaticObjectMethodA(info.classID, info.methodID, values);
                    if (!info.env->ExceptionCheck())
                        result = jstringToString(info.env, static_cast<jstring>(text));
                    if (text)
                        info.env->DeleteLocalRef(text);
                },
                args...))
            return std::nullopt;
        return result;
    }

    // The UTF-8 text of a Java string, read as UTF-16 so that characters outside the basic plane survive; a
    // null string reads as "".
    static std::string jstringToString(JNIEnv* env, jstring text);
    // A new local Java string of the UTF-8 text; null (exception cleared and logged) when it cannot be made.
    static jstring newString(JNIEnv* env, const std::string& text);

    // Clears a pending exception and logs it with what was being done; answers whether there was one.
    static bool clearPendingException(JNIEnv* env, const std::string& doing);

private:
    template <class Call, class... Args>
    static bool callStatic(const char* className, const char* methodName, const char* signature,
        const char* returnDescriptor, Call call, const Args&... args)
    {
        JavaMethodInfo info;
        if (!getStaticMethodInfo(info, className, methodName, signature))
            return false;
        JavaArguments arguments(info.env);
        (arguments.add(args), ...);
        bool usable = checkArguments(arguments, className, methodName, signature, returnDescriptor);
        if (usable)
            call(info, arguments.values());
        return finishCall(info, className, methodName) && usable;
    }
    static bool checkArguments(const JavaArguments& arguments, const char* className,
        const char* methodName, const char* signature, const char* returnDescriptor);
    // Clears and logs what the call threw, and deletes the class reference; false when it threw.
    static bool finishCall(JavaMethodInfo& info, const char* className, const char* methodName);
};
