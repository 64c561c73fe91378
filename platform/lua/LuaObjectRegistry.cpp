// The object registry: per state, each tracked engine object's userdata, voided at the object's death.
#include "LuaObjectRegistry.h"

#include "EngineObject.h"
#include "LuaRegistryTables.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace {
// Registry tables: object (light userdata) -> { userdata -> the ubox table holding it } with weak
// keys; userdata -> owner userdata, weak keys.
char g_boundKey;
char g_keepAliveKey;

std::vector<lua_State*>& attachedStates()
{
    static std::vector<lua_State*> states;
    return states;
}

int absoluteIndex(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Pushes the tolua cache table that maps the userdata's pointer to it: its type's own, or the
// runtime's shared one.
void pushUbox(lua_State* L, int index)
{
    if (lua_getmetatable(L, index)) {
        lua_pushliteral(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (lua_istable(L, -1))
            return;
        lua_pop(L, 1);
    }
    lua_pushliteral(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
}
} // namespace

void LuaObjectRegistry::attach(lua_State* L)
{
    auto& states = attachedStates();
    if (std::find(states.begin(), states.end(), L) == states.end())
        states.push_back(L);
    EngineObject::setDestroyHook(&LuaObjectRegistry::objectDestroyed);
}

void LuaObjectRegistry::detach(lua_State* L)
{
    auto& states = attachedStates();
    states.erase(std::remove(states.begin(), states.end(), L), states.end());
    if (states.empty())
        EngineObject::setDestroyHook(nullptr);
}

bool LuaObjectRegistry::isAttached(lua_State* L)
{
    const auto& states = attachedStates();
    return std::find(states.begin(), states.end(), L) != states.end();
}

void LuaObjectRegistry::bind(lua_State* L, int index, EngineObject* object)
{
    index = absoluteIndex(L, index);
    if (!object || !lua_isuserdata(L, index) || !isAttached(L))
        return;
    object->markScriptBound();
    lua_checkstack(L, 6);
    pushRegistryTable(L, &g_boundKey, false);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        pushWeakKeysTable(L);
        lua_pushlightuserdata(L, object);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    lua_pushvalue(L, index);
    pushUbox(L, index);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

void LuaObjectRegistry::keepAlive(lua_State* L, int index, int ownerIndex)
{
    index = absoluteIndex(L, index);
    ownerIndex = absoluteIndex(L, ownerIndex);
    if (!lua_isuserdata(L, index) || !lua_isuserdata(L, ownerIndex) || lua_rawequal(L, index, ownerIndex))
        return;
    lua_checkstack(L, 4);
    pushRegistryTable(L, &g_keepAliveKey, true);
    lua_pushvalue(L, index);
    lua_pushvalue(L, ownerIndex);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int LuaObjectRegistry::boundCount(lua_State* L) { return countRegistryTableEntries(L, &g_boundKey); }

void LuaObjectRegistry::objectDestroyed(EngineObject* object)
{
    for (lua_State* L : attachedStates()) {
        lua_checkstack(L, 8);
        pushRegistryTable(L, &g_boundKey, false);
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2)) {
                // stack: bound set userdata ubox
                voidUserdata(L, lua_gettop(L) - 1);
                lua_pop(L, 1);
            }
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, -4);
        }
        lua_pop(L, 2);
    }
}

// Expects the userdata at index and the ubox that holds it on top of the stack.
void LuaObjectRegistry::voidUserdata(lua_State* L, int index)
{
    int ubox = lua_gettop(L);
    void** slot = static_cast<void**>(lua_touserdata(L, index));
    if (!slot || !*slot)
        return;
    void* value = *slot;
    // A new object at the same address must get a new userdata, not this void one.
    if (lua_istable(L, ubox)) {
        lua_pushlightuserdata(L, value);
        lua_rawget(L, ubox);
        bool cached = lua_rawequal(L, -1, index) != 0;
        lua_pop(L, 1);
        if (cached) {
            lua_pushlightuserdata(L, value);
            lua_pushnil(L);
            lua_rawset(L, ubox);
        }
    }
    // Collecting a void userdata must free nothing.
    lua_pushliteral(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, value);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    *slot = nullptr;
}
