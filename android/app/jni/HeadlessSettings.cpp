// The host's settings of the loaded copy's update and archive layers, and its read of the scripts' heap.
#include "HeadlessSettings.h"

#include "HttpSettings.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "TQZip.h"
#include "UpdateCheckpoint.h"

#include <csignal>
#include <string>
#include <unistd.h>

namespace {
// Set before the first nativeInit and only read after, also on the extractor's thread.
std::string& killPoint()
{
    static std::string name;
    return name;
}

// Nothing of the process runs after it: no destructor, flush or exit handler, as when a phone kills the game.
void killAtPoint(const char* name)
{
    if (!name || killPoint() != name)
        return;
    const std::string line = std::string("kill point ") + name + "\n";
    // Unbuffered, so the line is out before the kill.
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
        // The signal tells the parent enough.
    }
    ::kill(::getpid(), SIGKILL);
    ::pause();
}
} // namespace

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

void qel_headless_set_kill_point(const char* name)
{
    killPoint() = name ? name : "";
    UpdateCheckpoint::setHandler(killPoint().empty() ? nullptr : &killAtPoint);
}
}
