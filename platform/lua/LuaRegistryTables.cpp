// Registry tables of the binding.
#include "LuaRegistryTables.h"

#include <lua.hpp>

namespace {
// Finds or creates tables in the Lua registry, keyed by the address of a static char so that keys
// cannot clash with strings or numbers. Tables with weak keys share one metatable per state,
// itself stored under such a key.
char g_weakKeysMetatableKey;
}

void pushWeakKeysTable(lua_State* L)
{
    lua_newtable(L);
    lua_pushlightuserdata(L, &g_weakKeysMetatableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushliteral(L, "__mode");
        lua_pushliteral(L, "k");
        lua_rawset(L, -3);
        lua_pushlightuserdata(L, &g_weakKeysMetatableKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_setmetatable(L, -2);
}

void pushRegistryTable(lua_State* L, void* key, bool weakKeys)
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    if (weakKeys)
        pushWeakKeysTable(L);
    else
        lua_newtable(L);
    lua_pushlightuserdata(L, key);
    // lua_rawset pops the key and value, so a copy is stored and the table stays on top for the
    // caller.
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int countRegistryTableEntries(lua_State* L, void* key)
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int count = 0;
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            ++count;
            // Pops the value only; lua_next needs the key to continue.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return count;
}
