// The queued store login.
#include "PlatformRunLogin.h"

#include "PlatformManager.h"
#include "PlatformRunLock.h"
#include "PlatformRunOnLua.h"

// Each login travels as its own queue entry holding copies of both strings. Its callBack puts
// itself back for the next frame until the scripts have started, then passes the strings to the
// manager.
void PlatformRunLogin::creatNewRun(const std::string& username, const std::string& password)
{
    PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&PlatformRunLogin::callBack),
        new PlatformRunLogin(username, password));
}

void PlatformRunLogin::callBack()
{
    if (!PlatformRunOnLua::scriptsHaveStarted()) {
        PlatformRunLock::getSingleton()->runAtNextFrame(PlatformRunLock::callFun(&PlatformRunLogin::callBack), this);
        return;
    }
    PlatformManager::getSingleton()->onLoginGame(m_username.c_str(), m_password.c_str());
}
