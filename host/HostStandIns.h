// What the Java stand-ins of the game's Android classes answer in the host, set from its options, and the log of
// every call the library makes into them; spoken to through the VM's own interface, not through the library.
#pragma once

#include <jni.h>

#include <functional>
#include <string>

class HostOptions;

class HostStandIns {
public:
    using Log = std::function<void(const std::string& line)>;

    // The stand-ins reached through the environment of the thread that uses them; lines go to the log.
    HostStandIns(JNIEnv* env, Log log);
    ~HostStandIns();
    HostStandIns(const HostStandIns&) = delete;
    HostStandIns& operator=(const HostStandIns&) = delete;

    // Sets the stand-ins' answers: the channel, the version code and the store login. False when the Java side
    // cannot be reached.
    bool answer(const HostOptions& options);

    // Logs the calls the stand-ins received since the last time (class, method, descriptor, arguments). The
    // arguments of the login and payment calls are withheld, since they carry the player's secrets.
    void logNewCalls();

private:
    bool callVoid(const char* method, const char* signature, const std::string& key, const std::string* text,
                  int number);
    std::string callString(jmethodID method, int index);

    JNIEnv* m_env;
    Log m_log;
    int m_logged = 0;
    // The record class and the methods the log reads at every frame, looked up once (null when unreachable).
    jclass m_recorder = nullptr;
    jmethodID m_count = nullptr;
    jmethodID m_call = nullptr;
    jmethodID m_argumentLine = nullptr;
};
