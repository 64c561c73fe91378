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
