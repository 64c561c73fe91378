// The handler registry: a table of functions by handle in the state's registry.
#include "LuaHandlerRegistry.h"

#include "LuaRegistryTables.h"

#include <lua.hpp>

#include <climits>

namespace {
// Keeps script functions in a registry table indexed by handle, with the next handle to try stored
// beside it in the same state, so each state counts separately. The two chars serve only through
// their addresses, as unique registry keys. Every method except a successful push leaves the stack
// as it was.
char g_handlersKey;
char g_nextHandleKey;

void pushHandlers(lua_State* L)
{
    pushRegistryTable(L, &g_handlersKey, false);
}

int nextCandidate(lua_State* L)
{
    lua_pushlightuserdata(L, &g_nextHandleKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int next = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 1;
    lua_pop(L, 1);
    return next;
}

void storeNextCandidate(lua_State* L, int next)
{
    lua_pushlightuserdata(L, &g_nextHandleKey);
    lua_pushinteger(L, next);
    lua_rawset(L, LUA_REGISTRYINDEX);
}
} // namespace

int LuaHandlerRegistry::add(lua_State* L, int index)
{
    // A relative index must be fixed before the table is pushed: with 5 values, -1 becomes 5.
    // Pseudo-indices stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    pushHandlers(L);
    // Handles count up and wrap to 1; a handle still live is skipped, so none is handed out twice.
    int handle = nextCandidate(L);
    for (;;) {
        if (handle <= 0)
            handle = 1;
        lua_rawgeti(L, -1, handle);
        bool taken = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!taken)
            break;
        handle = handle == INT_MAX ? 1 : handle + 1;
    }
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, handle);
    lua_pop(L, 1);
    // Counting on from the last handle delays reuse: after 7 is released, the next add tries 8.
    storeNextCandidate(L, handle == INT_MAX ? 1 : handle + 1);
    return handle;
}

bool LuaHandlerRegistry::push(lua_State* L, int handle)
{
    if (handle == 0)
        return false;
    pushHandlers(L);
    lua_rawgeti(L, -1, handle);
    lua_remove(L, -2);
    if (lua_isfunction(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

void LuaHandlerRegistry::release(lua_State* L, int handle)
{
    if (handle == 0)
        return;
    pushHandlers(L);
    // Assigning nil removes the entry, which lets Lua collect the function, and changes nothing
    // for an unknown handle.
    lua_pushnil(L);
    lua_rawseti(L, -2, handle);
    lua_pop(L, 1);
}

bool LuaHandlerRegistry::isLive(lua_State* L, int handle)
{
    if (!push(L, handle))
        return false;
    lua_pop(L, 1);
    return true;
}

int LuaHandlerRegistry::liveCount(lua_State* L) { return countRegistryTableEntries(L, &g_handlersKey); }
