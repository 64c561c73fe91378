// The script-engine holder.
#include "ScriptEngineManager.h"

#include "SharedInstance.h"

namespace {
using Instance = SharedInstance<ScriptEngineManager>;
}

ScriptEngineManager* ScriptEngineManager::sharedManager() { return Instance::get(); }

void ScriptEngineManager::purgeSharedManager() { Instance::purge(); }

ScriptEngine* ScriptEngineManager::current()
{
    ScriptEngineManager* manager = Instance::peek();
    return manager ? manager->getScriptEngine() : nullptr;
}
