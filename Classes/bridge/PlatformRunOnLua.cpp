// The queued Lua call.
#include "PlatformRunOnLua.h"

#include "Global.h"
#include "PlatformRunLock.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"

void PlatformRunOnLua::creatNewRun(const char* name)
{
    PlatformRunLock::queueNewEntry(PlatformRunLock::callFun(&PlatformRunOnLua::callBack), new PlatformRunOnLua(name));
}

void PlatformRunOnLua::callBack()
{
    ScriptEngine* engine = ScriptEngineManager::current();
    if (!engine || !Global::getSingleton()->getisInitLua()) {
        PlatformRunLock::getSingleton()->runAtNextFrame(PlatformRunLock::callFun(&PlatformRunOnLua::callBack), this);
        return;
    }
    engine->callGlobalFunction(m_name.getData());
}
