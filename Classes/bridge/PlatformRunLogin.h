// A queued store login: the user name and password an Android thread received, taken to the main thread.
#pragma once

#include "EngineObject.h"

#include <string>

class PlatformRunLogin : public EngineObject {
public:
    // Any thread: queues the login.
    static void creatNewRun(const std::string& username, const std::string& password);

    // Main thread, run by the queue's drain: once the scripts have started, hands the login to the platform
    // manager (which stores it, closes the message boxes and queues "platformLogin"); until then it waits for
    // the next frame, storing nothing and leaving every box open, so a prompt of the start-up is never closed
    // without its answer.
    void callBack();

private:
    PlatformRunLogin(const std::string& username, const std::string& password)
        : m_username(username), m_password(password)
    {
    }

    std::string m_username;
    std::string m_password;
};
