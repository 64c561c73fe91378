// The stand-ins' answers and call log, through the stand-ins' own record (com.qel.support.Recorder).
#include "HostStandIns.h"

#include "HostOptions.h"

namespace {
// Talks to the Java record class through JNI. The constructor looks up the class and its three
// reading methods once, answer() stores the values the Java side is to return, and logNewCalls()
// walks the recorded calls by index and logs those not yet seen. A failed lookup leaves a null
// class or method id, which the later methods test before they use it. Lookups and calls are
// followed by an exception check that clears what is pending, since JNI permits very few calls
// while an exception waits.
constexpr const char* kRecorder = "com/qel/support/Recorder";

// Calls whose arguments never reach the log.
bool carriesSecrets(const std::string& call)
{
    // The opening bracket is part of each prefix, so a longer method name that merely starts with
    // platformLogin does not match.
    for (const char* method : {"com/qel/platform/PlatformManager.platformLogin(",
             "com/qel/platform/PlatformManager.platformPay("})
        if (call.compare(0, std::char_traits<char>::length(method), method) == 0)
            return true;
    return false;
}

// Clears a pending Java exception; true when there was one.
bool failed(JNIEnv* env)
{
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}
} // namespace

HostStandIns::HostStandIns(JNIEnv* env, Log log) : m_env(env), m_log(std::move(log))
{
    // Without an environment the class stays null: answer() then returns false and logNewCalls()
    // does nothing.
    if (!m_env)
        return;
    jclass recorder = m_env->FindClass(kRecorder);
    if (failed(m_env) || !recorder)
        return;
    // FindClass gives a local reference; the global one keeps the class, and so the method ids,
    // valid until the destructor.
    m_recorder = static_cast<jclass>(m_env->NewGlobalRef(recorder));
    m_env->DeleteLocalRef(recorder);
    m_count = m_env->GetStaticMethodID(m_recorder, "count", "()I");
    // A missing method leaves a pending NoSuchMethodError, which must be cleared before the next
    // lookup; the id stays null.
    failed(m_env);
    m_call = m_env->GetStaticMethodID(m_recorder, "call", "(I)Ljava/lang/String;");
    failed(m_env);
    m_argumentLine = m_env->GetStaticMethodID(m_recorder, "argumentLine", "(I)Ljava/lang/String;");
    failed(m_env);
}

HostStandIns::~HostStandIns()
{
    if (m_recorder)
        m_env->DeleteGlobalRef(m_recorder);
}

// With a text, that is the second Java argument and number is ignored; with a null text, number is
// passed. The signature must agree with this choice.
bool HostStandIns::callVoid(const char* method, const char* signature, const std::string& key,
                            const std::string* text, int number)
{
    if (!m_recorder)
        return false;
    jmethodID id = m_env->GetStaticMethodID(m_recorder, method, signature);
    bool ok = !failed(m_env) && id;
    if (ok) {
        jstring jkey = m_env->NewStringUTF(key.c_str());
        if (text) {
            jstring jtext = m_env->NewStringUTF(text->c_str());
            m_env->CallStaticVoidMethod(m_recorder, id, jkey, jtext);
            m_env->DeleteLocalRef(jtext);
        } else {
            m_env->CallStaticVoidMethod(m_recorder, id, jkey, static_cast<jint>(number));
        }
        ok = !failed(m_env);
        m_env->DeleteLocalRef(jkey);
    }
    return ok;
}

std::string HostStandIns::callString(jmethodID method, int index)
{
    if (!method)
        return "";
    std::string result;
    auto text = static_cast<jstring>(m_env->CallStaticObjectMethod(m_recorder, method, static_cast<jint>(index)));
    if (!failed(m_env) && text) {
        const char* chars = m_env->GetStringUTFChars(text, nullptr);
        if (chars) {
            // The characters are copied before the release, after which the pointer is no longer
            // valid.
            result = chars;
            m_env->ReleaseStringUTFChars(text, chars);
        }
    }
    // Local references otherwise last until native code returns to Java and would pile up as the
    // log grows.
    if (text)
        m_env->DeleteLocalRef(text);
    return result;
}

bool HostStandIns::answer(const HostOptions& options)
{
    const char* setString = "(Ljava/lang/String;Ljava/lang/String;)V";
    bool set = callVoid("setString", setString, "com/qel/platform/PlatformManager.getChannel", &options.channel(), 0);
    // The call stands left of the && so that it runs even when an earlier answer failed; one
    // failure still makes the result false.
    set = callVoid("setInt", "(Ljava/lang/String;I)V", "com/qel/util/DeviceManager.getVersionCode", nullptr,
              options.versionCode()) &&
          set;
    if (!options.storeLogin().empty())
        set = callVoid("setString", setString, "com/qel/platform/PlatformManager.platformLogin", &options.storeLogin(),
                  0) &&
              set;
    return set;
}

void HostStandIns::logNewCalls()
{
    if (!m_count)
        return;
    const int count = m_env->CallStaticIntMethod(m_recorder, m_count);
    if (failed(m_env))
        return;
    // m_logged persists between calls: with 5 already logged and a count of 8, indices 5, 6 and 7
    // are logged and it ends at 8.
    for (; m_logged < count; ++m_logged) {
        const std::string call = callString(m_call, m_logged);
        const std::string arguments = carriesSecrets(call) ? "arguments withheld" : callString(m_argumentLine, m_logged);
        m_log("host: Java call " + call + " (" + arguments + ")");
    }
}
