// The queued Lua call.
#include "PlatformRunOnLua.h"

#include "Global.h"
#include "PlatformRunLock.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"

// Each queued call is an entry holding the function's name, which re-queues itself frame by frame
// until the scripts run.
void PlatformRunOnLua::creatNewRun(const char* name)
{
    PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&PlatformRunOnLua::callBack), new PlatformRunOnLua(name));
}

void PlatformRunOnLua::callBack()
{
    if (!scriptsHaveStarted()) {
        PlatformRunLock::getSingleton()->runAtNextFrame(PlatformRunLock::callFun(&PlatformRunOnLua::callBack), this);
        return;
    }
    ScriptEngineManager::current()->callGlobalFunction(m_name.getData());
}

bool PlatformRunOnLua::scriptsHaveStarted()
{
    // The engine is tested first, and callBack relies on this test when it dereferences current().
    return ScriptEngineManager::current() && Global::getSingleton()->getisInitLua();
}
