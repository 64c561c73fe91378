// Our additions to the tolua++ runtime: handler arguments, live value arguments, collectors.
#include "ToluaRuntime.h"

#include "LuaHandlerRegistry.h"

namespace {
int failTest(int lo, const char* type, tolua_Error* err)
{
    err->index = lo;
    err->array = 0;
    err->type = type;
    return 0;
}

bool isAbsent(lua_State* L, int lo)
{
    return lua_gettop(L) < (lo < 0 ? -lo : lo);
}

// Whether the module table at 1 has an accessor for the key at 2 in its table named field.
bool hasAccessor(lua_State* L, const char* field)
{
    lua_pushstring(L, field);
    lua_rawget(L, 1);
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        found = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// __newindex of a module with variables; the runtime's own event is upvalue 1.
int refuseReadOnly(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING && hasAccessor(L, ".get") && !hasAccessor(L, ".set"))
        return luaL_error(L, "attempt to assign to the read-only variable '%s'", lua_tostring(L, 2));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}
} // namespace

int tolua_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if (def && isAbsent(L, lo))
        return 1;
    if (lua_isfunction(L, lo))
        return 1;
    return failTest(lo, type, err);
}

int tolua_ref_function(lua_State* L, int lo, int)
{
    return LuaHandlerRegistry::add(L, lo);
}

int tolua_isvalueusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if (!tolua_isusertype(L, lo, type, def, err))
        return 0;
    if (def && isAbsent(L, lo))
        return 1;
    void** slot = static_cast<void**>(lua_touserdata(L, lo));
    if (!slot || !*slot)
        return failTest(lo, type, err);
    return 1;
}

void tolua_setcollector(lua_State* L, const char* type, lua_CFunction collector)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, ".collector");
        lua_pushcfunction(L, collector);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void tolua_refusereadonly(lua_State* L)
{
    if (!lua_getmetatable(L, -1))
        return;
    lua_pushliteral(L, "__newindex");
    lua_rawget(L, -2);
    if (lua_tocfunction(L, -1) == refuseReadOnly || !lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    lua_pushcclosure(L, refuseReadOnly, 1);
    lua_pushliteral(L, "__newindex");
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}
