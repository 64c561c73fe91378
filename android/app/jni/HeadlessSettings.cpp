// The host's settings of the loaded copy's update and archive layers, and its read of the scripts' heap.
#include "HeadlessSettings.h"

#include "HttpSettings.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "TQZip.h"

#include <lua.hpp>

extern "C" {
void qel_headless_set_ca_bundle(const char* path) { HttpSettings::shared().caBundle = path ? path : ""; }

void qel_headless_set_expansion_file(const char* path) { TQEngine::TQZip::setExpansionFile(path ? path : ""); }

long long qel_headless_lua_heap_bytes(int collect)
{
    ScriptEngine* scripts = ScriptEngineManager::current();
    lua_State* state = scripts ? scripts->luaState() : nullptr;
    if (!state)
        return -1;
    if (collect)
        lua_gc(state, LUA_GCCOLLECT, 0);
    return static_cast<long long>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 + lua_gc(state, LUA_GCCOUNTB, 0);
}
}
