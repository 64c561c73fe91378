// The Lua script engine: protected calls with tracebacks, the handler registry, the shared engine.
#include "LuaEngine.h"

#include "EngineLog.h"
#include "LuaHandlerRegistry.h"
#include "LuaObjectRegistry.h"
#include "LuaSourceOnly.h"
#include "ScriptEngineManager.h"
#include "SharedInstance.h"
#include "ToluaRuntime.h"

#include <lua.hpp>

#include <cstring>

// Owns a Lua state and sends all script execution through protectedCall. Handler calls go from
// pushHandler through the argument pushes to finishHandlerCall, whose count must equal the number
// of pushes; sources and globals go to protectedCall directly with no arguments. protectedCall
// takes the function, arguments and results off again, so each entry point leaves the stack at the
// height it found. When no state could be made, m_state stays null and the entry points return
// early.
TOLUA_API int tolua_enginekinds_open(lua_State* L);
TOLUA_API int tolua_enginecore_open(lua_State* L);

namespace {
// The default engine; none is kept when its state cannot be made.
struct DefaultEnginePolicy : SharedInstancePolicy<LuaEngine> {
    static LuaEngine* create()
    {
        auto* engine = new LuaEngine();
        // The constructor reports failure only through a null state, so that is what is tested
        // here.
        if (engine->luaState())
            return engine;
        delete engine;
        return nullptr;
    }
};
using DefaultEngine = SharedInstance<LuaEngine, DefaultEnginePolicy>;

// Message handler of every protected call: the error with the stack it came from.
int traceback(lua_State* L)
{
    // lua_isstring also accepts numbers. Any other error value, such as a table or nil, is
    // replaced by a text naming its type, so the message on top is usable in the early returns
    // below.
    if (!lua_isstring(L, 1))
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    else
        lua_pushvalue(L, 1);
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    // Moves the function below the message, the order lua_call expects. Level 2 starts the trace
    // at the code that raised the error, leaving out this handler.
    lua_insert(L, -2);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// Lua calls this for an error outside any protected call and ends the process once it returns, so
// the log line is the last trace of the cause.
int panic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    EngineLog::log("[LUA PANIC] %s", message ? message : "(no message)");
    return 0;
}
} // namespace

LuaEngine::LuaEngine() : LuaEngine(nullptr, nullptr) {}

LuaEngine::LuaEngine(Allocate allocate, void* data) : m_state(allocate ? lua_newstate(allocate, data) : luaL_newstate())
{
    if (!m_state) {
        EngineLog::write("[LUA ERROR] no Lua state could be made");
        return;
    }
    lua_atpanic(m_state, panic);
    luaL_openlibs(m_state);
    // Must follow luaL_openlibs, which would otherwise put the standard loaders back over the
    // source-only ones.
    LuaSourceOnly::install(m_state);
    LuaObjectRegistry::attach(m_state);
    tolua_enginekinds_open(m_state);
    tolua_enginecore_open(m_state);
    // Made once: a C function pushed anew is a new object, and handlers fire every frame.
    lua_pushcfunction(m_state, traceback);
    m_traceback = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

LuaEngine::~LuaEngine()
{
    // Uninstalls only itself; another engine that is current stays installed.
    if (ScriptEngineManager::current() == this)
        ScriptEngineManager::sharedManager()->removeScriptEngine();
    DefaultEngine::forget(this);
    if (!m_state)
        return;
    // Objects the scripts own die while the state closes; they must not reach back into it.
    LuaObjectRegistry::detach(m_state);
    lua_close(m_state);
}

LuaEngine* LuaEngine::defaultEngine()
{
    return DefaultEngine::get();
}

void LuaEngine::purgeDefaultEngine() { DefaultEngine::purge(); }

void LuaEngine::releaseHandler(int handler)
{
    if (m_state)
        LuaHandlerRegistry::release(m_state, handler);
}

int LuaEngine::runSource(const char* source)
{
    if (!m_state || !source)
        return 1;
    if (static_cast<unsigned char>(source[0]) == 0x1B) {
        EngineLog::write("[LUA ERROR] refused to run a precompiled chunk");
        return 1;
    }
    // The text doubles as the chunk name, so error messages quote its beginning. A syntax error is
    // logged here without a traceback, since nothing has run yet.
    int status = luaL_loadbuffer(m_state, source, std::strlen(source), source);
    if (status != 0) {
        const char* message = lua_tostring(m_state, -1);
        EngineLog::log("[LUA ERROR] %s", message ? message : "(no message)");
        lua_pop(m_state, 1);
        return status;
    }
    return protectedCall(0, "source", nullptr);
}

int LuaEngine::callGlobalFunction(const char* name)
{
    if (!m_state || !name)
        return 1;
    lua_getglobal(m_state, name);
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        EngineLog::log("[LUA ERROR] no global function '%s'", name);
        return 1;
    }
    return protectedCall(0, name, nullptr);
}

int LuaEngine::protectedCall(int nargs, const char* what, int* result)
{
    // With 3 values below, the function at 4 and two arguments at 5 and 6, this gives 6 - 2 = 4.
    // The traceback function is inserted at 4 and the function moves up to 5, directly above its
    // handler.
    int function = lua_gettop(m_state) - nargs;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_traceback);
    lua_insert(m_state, function);
    // A result is requested only if the caller wants one. It must be a real number: true, nil or
    // the string "5" gives 0.
    int status = lua_pcall(m_state, nargs, result ? 1 : 0, function);
    if (status != 0) {
        const char* message = lua_tostring(m_state, -1);
        EngineLog::log("[LUA ERROR] in %s: %s", what, message ? message : "(no message)");
    } else if (result) {
        *result = lua_type(m_state, -1) == LUA_TNUMBER ? tolua_numberas<int>(lua_tonumber(m_state, -1)) : 0;
    }
    // Drops the traceback function and whatever the call left, result or error message; in the
    // example above the top returns to 3.
    lua_settop(m_state, function - 1);
    return status;
}

bool LuaEngine::pushHandler(int handler)
{
    if (!m_state)
        return false;
    // Makes room for the lookup, the function, up to three arguments and the traceback function,
    // as handlers can be called from C code with little stack left.
    lua_checkstack(m_state, 8);
    if (LuaHandlerRegistry::push(m_state, handler))
        return true;
    EngineLog::log("[LUA ERROR] no script handler %d", handler);
    return false;
}

// A failed call and a handler that returns 0 look the same to the caller; only the log tells them
// apart.
int LuaEngine::finishHandlerCall(int nargs)
{
    int result = 0;
    if (protectedCall(nargs, "script handler", &result) != 0)
        return 0;
    return result;
}

int LuaEngine::callHandler(int handler, int value)
{
    return callHandlerWithInt(handler, value);
}

int LuaEngine::callHandlerWithInt(int handler, int a)
{
    if (!pushHandler(handler))
        return 0;
    lua_pushinteger(m_state, a);
    return finishHandlerCall(1);
}

int LuaEngine::callHandlerWithTwoInts(int handler, int a, int b)
{
    if (!pushHandler(handler))
        return 0;
    lua_pushinteger(m_state, a);
    lua_pushinteger(m_state, b);
    return finishHandlerCall(2);
}

// A null text arrives in the script as nil, so the argument count of 2 still holds.
int LuaEngine::callHandlerWithIntString(int handler, int a, const char* text)
{
    if (!pushHandler(handler))
        return 0;
    lua_pushinteger(m_state, a);
    lua_pushstring(m_state, text);
    return finishHandlerCall(2);
}

int LuaEngine::callHandlerWithThreeInts(int handler, int a, int b, int c)
{
    if (!pushHandler(handler))
        return 0;
    lua_pushinteger(m_state, a);
    lua_pushinteger(m_state, b);
    lua_pushinteger(m_state, c);
    return finishHandlerCall(3);
}

// The script receives length as a plain number; the text itself is copied up to its terminating
// zero.
int LuaEngine::callHandlerWithTwoIntsString(int handler, int tag, int length, const char* text)
{
    if (!pushHandler(handler))
        return 0;
    lua_pushinteger(m_state, tag);
    lua_pushinteger(m_state, length);
    lua_pushstring(m_state, text);
    return finishHandlerCall(3);
}
