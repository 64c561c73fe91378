// The script-engine holder.
#include "ScriptEngineManager.h"

namespace {
ScriptEngineManager* g_manager = nullptr;
}

ScriptEngineManager* ScriptEngineManager::sharedManager()
{
    if (!g_manager)
        g_manager = new ScriptEngineManager();
    return g_manager;
}

void ScriptEngineManager::purgeSharedManager()
{
    delete g_manager;
    g_manager = nullptr;
}

ScriptEngine* ScriptEngineManager::current() { return g_manager ? g_manager->getScriptEngine() : nullptr; }
