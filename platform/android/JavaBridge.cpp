// The Java bridge over JNI.
#include "JavaBridge.h"

#include "EngineLog.h"
#include "JavaLocalRef.h"
#include "Utf16Text.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {
// A static call looks up its class and method, compares the argument descriptor with the
// signature, runs, and then clears what was thrown and deletes the class reference. Classes come
// from a stored class loader once one is set, because FindClass on a thread attached by native
// code sees just the system classes. Pending exceptions are cleared along the way, since most JNI
// functions must not be called while one is pending. The Java VM has to be set first: without it
// getEnv returns null and method lookups fail.
std::atomic<JavaVM*> s_vm{nullptr};

// The mutex guards loader and loadClass as a pair, so a reader can't combine the reference of one
// loader with a half-finished replacement.
struct ClassLoaderState {
    std::mutex mutex;
    jobject loader = nullptr; // global reference
    jmethodID loadClass = nullptr;
};

ClassLoaderState& loaderState()
{
    static ClassLoaderState* state = new ClassLoaderState(); // never destroyed: threads may call during exit
    return *state;
}

// A thread that the bridge attached is detached when it ends, so the VM never keeps a dead thread.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment()
    {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;
} // namespace

void JavaBridge::setJavaVM(JavaVM* vm) { s_vm.store(vm); }

JavaVM* JavaBridge::getJavaVM() { return s_vm.load(); }

JNIEnv* JavaBridge::getEnv()
{
    JavaVM* vm = s_vm.load();
    if (!vm)
        return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK)
        return env;
    // GetEnv doesn't attach anything itself. A detached thread is the one failure that attaching
    // cures; another status, such as an unsupported JNI version, ends here.
    if (status != JNI_EDETACHED) {
        EngineLog::log("JavaBridge: no JNI environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        EngineLog::log("JavaBridge: the thread could not be attached to the Java VM");
        return nullptr;
    }
    // Set only after an attach made here, so a thread that the VM or other code had already
    // attached isn't detached at its end by this bridge.
    t_attachment.vm = vm;
    return env;
}

bool JavaBridge::setClassLoaderFrom(JNIEnv* env, jobject context)
{
    if (!env || !context)
        return false;
    JavaLocalRef<jclass> contextClass(env, env->GetObjectClass(context));
    jmethodID getClassLoader = env->GetMethodID(contextClass.get(), "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (clearPendingException(env, "looking up getClassLoader of the context") || !getClassLoader)
        return false;
    JavaLocalRef<jobject> loader(env, env->CallObjectMethod(context, getClassLoader));
    if (clearPendingException(env, "asking the context for its class loader") || !loader)
        return false;
    // The method is looked up on the base class, which FindClass can find from any attached
    // thread; the call still dispatches to the override of the actual loader.
    JavaLocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
    if (clearPendingException(env, "finding java/lang/ClassLoader"))
        return false;
    jmethodID loadClass = env->GetMethodID(loaderClass.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (clearPendingException(env, "looking up ClassLoader.loadClass"))
        return false;
    // A local reference would be valid only on this thread and until the native call returns. This
    // is the last step that can fail, so the stored loader stays untouched on each earlier return.
    jobject global = env->NewGlobalRef(loader.get());
    if (!global)
        return false;

    ClassLoaderState& state = loaderState();
    jobject previous;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        previous = state.loader;
        state.loader = global;
        state.loadClass = loadClass;
    }
    // The old global reference is deleted after the swap and outside the lock. A findClass already
    // under way holds its own local reference, so the object stays alive for it.
    if (previous)
        env->DeleteGlobalRef(previous);
    return true;
}

bool JavaBridge::hasClassLoader()
{
    ClassLoaderState& state = loaderState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.loader != nullptr;
}

jclass JavaBridge::findClass(JNIEnv* env, const char* className)
{
    if (!env || !className)
        return nullptr;
    ClassLoaderState& state = loaderState();
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        // A local reference keeps the loader usable even if another thread replaces it meanwhile.
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.loader) {
            loader = env->NewLocalRef(state.loader);
            loadClass = state.loadClass;
        }
    }
    const std::string doing = std::string("finding class ") + className;
    // Before a loader is set, the lookup depends on what FindClass can see from the calling
    // thread.
    if (!loader) {
        jclass found = env->FindClass(className);
        return clearPendingException(env, doing) ? nullptr : found;
    }
    JavaLocalRef<jobject> heldLoader(env, loader);
    // loadClass expects dots where FindClass takes slashes: "com/qel/util/DeviceManager" becomes
    // "com.qel.util.DeviceManager".
    std::string binaryName(className);
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    JavaLocalRef<jstring> name(env, newString(env, binaryName));
    if (!name)
        return nullptr;
    jobject found = env->CallObjectMethod(loader, loadClass, name.get());
    if (clearPendingException(env, doing))
        return nullptr;
    return static_cast<jclass>(found);
}

bool JavaBridge::getStaticMethodInfo(JavaMethodInfo& info, const char* className, const char* methodName,
    const char* signature)
{
    // Reset first, so a failed lookup can't leave the references of an earlier one in info.
    info = JavaMethodInfo();
    if (!className || !methodName || !signature)
        return false;
    JNIEnv* env = getEnv();
    if (!env)
        return false;
    jclass found = findClass(env, className);
    if (!found)
        return false;
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    // GetStaticMethodID throws when it finds no such method. The exception is cleared here and the
    // class reference deleted, because on false the caller has nothing to clean up.
    if (env->ExceptionCheck() || !method) {
        env->ExceptionClear();
        env->DeleteLocalRef(found);
        EngineLog::log("JavaBridge: no static method %s.%s%s", className, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

bool JavaBridge::checkArguments(const JavaArguments& arguments, const char* className,
    const char* methodName, const char* signature, const char* returnDescriptor)
{
    if (!arguments.complete())
        return false;
    // JNI doesn't check values against the method, so a mismatch would read the wrong kind or
    // number of arguments. The comparison is of exact text: with signature "(I)V", an int and a
    // text give "(ILjava/lang/String;)V" and the call is refused. A parameter declared as
    // java/lang/Object is refused too, since texts are described as String.
    const std::string given = arguments.descriptor(returnDescriptor);
    if (given == signature)
        return true;
    EngineLog::log("JavaBridge: %s.%s%s not called: the call passes %s", className, methodName, signature,
        given.c_str());
    return false;
}

// Also runs when the arguments were refused and nothing was called; it then finds no exception and
// just releases the class.
bool JavaBridge::finishCall(JavaMethodInfo& info, const char* className, const char* methodName)
{
    const bool threw = clearPendingException(info.env, std::string("calling ") + className + "." + methodName);
    info.env->DeleteLocalRef(info.classID);
    info.classID = nullptr;
    return !threw;
}

std::string JavaBridge::jstringToString(JNIEnv* env, jstring text)
{
    if (!env || !text)
        return std::string();
    const jsize length = env->GetStringLength(text);
    // The units are copied into a buffer of our own, so there is nothing to release afterwards.
    // JNI's UTF functions would give modified UTF-8, which writes a character outside the basic
    // plane as two encoded surrogates.
    std::vector<jchar> units(static_cast<size_t>(length));
    if (length > 0)
        env->GetStringRegion(text, 0, length, units.data());
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is one UTF-16 unit");
    return Utf16Text::toUtf8(reinterpret_cast<const char16_t*>(units.data()), units.size());
}

jstring JavaBridge::newString(JNIEnv* env, const std::string& text)
{
    if (!env)
        return nullptr;
    // NewString takes a length, so an embedded NUL survives; NewStringUTF would stop there and
    // expects modified UTF-8.
    const std::u16string units = Utf16Text::fromUtf8(text);
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearPendingException(env, "making a Java string"))
        return nullptr;
    return made;
}

bool JavaBridge::clearPendingException(JNIEnv* env, const std::string& doing)
{
    if (!env || !env->ExceptionCheck())
        return false;
    // The order matters: clearing drops the pending exception, so the reference is taken first,
    // and toString can't be called until it is cleared.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string description = "an exception";
    if (thrown) {
        JavaLocalRef<jthrowable> held(env, thrown);
        JavaLocalRef<jclass> thrownClass(env, env->GetObjectClass(thrown));
        jmethodID toString = env->GetMethodID(thrownClass.get(), "toString", "()Ljava/lang/String;");
        // Describing the exception can itself throw. The text then stays "an exception"; a
        // toString that returns null gives an empty description.
        if (!env->ExceptionCheck() && toString) {
            JavaLocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown, toString)));
            if (!env->ExceptionCheck())
                description = jstringToString(env, text.get());
        }
        // Drops whatever the lookup or toString threw, so the caller continues with nothing
        // pending.
        env->ExceptionClear();
    }
    EngineLog::log("JavaBridge: %s threw %s", doing.c_str(), description.c_str());
    return true;
}
