// The script-engine holder.
#include "ScriptEngineManager.h"

#include "ScriptEngine.h"
#include "SharedInstance.h"

namespace {
using Instance = SharedInstance<ScriptEngineManager>;
}

// The manager is made only through sharedManager; current and callGlobal just look for it, so
// before its first use or after a purge they do nothing instead of creating one.
ScriptEngineManager* ScriptEngineManager::sharedManager() { return Instance::get(); }

void ScriptEngineManager::purgeSharedManager() { Instance::purge(); }

ScriptEngine* ScriptEngineManager::current()
{
    ScriptEngineManager* manager = Instance::peek();
    return manager ? manager->getScriptEngine() : nullptr;
}

void ScriptEngineManager::callGlobal(const char* name)
{
    if (ScriptEngine* engine = current())
        engine->callGlobalFunction(name);
}
