// The checked casts: each type's cast is kept on its metatable, under a light-userdata key of its own.
#include "ToluaCheckedCast.h"

#include "Layer.h"
#include "LuaObjectRegistry.h"
#include "Scene.h"

#include <tolua++.h>

#include <string>

namespace {
char g_castKey;

// The cast kept on the metatable at index, or null.
const ToluaCheckedCast* castOfMetatable(lua_State* L, int index)
{
    lua_pushlightuserdata(L, &g_castKey);
    lua_rawget(L, index);
    auto* cast = static_cast<const ToluaCheckedCast*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return cast;
}

const ToluaCheckedCast* castOfType(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    const ToluaCheckedCast* cast = lua_istable(L, -1) ? castOfMetatable(L, lua_gettop(L)) : nullptr;
    lua_pop(L, 1);
    return cast;
}

const ToluaCheckedCast* castOfValue(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index))
        return nullptr;
    const ToluaCheckedCast* cast = castOfMetatable(L, lua_gettop(L));
    lua_pop(L, 1);
    return cast;
}

// Pushes the object as the type of the cast, tracked like every pushed engine object; nil when it is not of
// that type.
void pushAs(lua_State* L, EngineObject* object, const ToluaCheckedCast* cast, const char* type)
{
    void* value = object ? cast->fromObject(object) : nullptr;
    if (!value) {
        lua_pushnil(L);
        return;
    }
    tolua_pushusertype(L, value, type);
    LuaObjectRegistry::bind(L, -1, object);
}

// The pointer a binding's userdata holds; null for anything else (a light userdata, a voided object).
void* boundPointer(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(void*))
        return nullptr;
    return *static_cast<void**>(lua_touserdata(L, index));
}

// tolua.cast(object, type).
int checkedCast(lua_State* L)
{
    void* value = boundPointer(L, 1);
    const char* type = lua_tostring(L, 2);
    if (!value || !type) {
        lua_pushnil(L);
        return 1;
    }
    const ToluaCheckedCast* target = castOfType(L, type);
    const ToluaCheckedCast* source = castOfValue(L, 1);
    if (target && source) {
        pushAs(L, source->toObject(value), target, type);
        return 1;
    }
    // No run-time class to read: only what the script type already is holds.
    tolua_Error error;
    if (tolua_isusertype(L, 1, type, 0, &error))
        tolua_pushusertype(L, value, type);
    else
        lua_pushnil(L);
    return 1;
}

// "X" of "ObjectArray<X>" (or its const form); EngineObject for any other array type.
std::string elementTypeOf(const std::string& arrayType)
{
    const size_t open = arrayType.find('<');
    const size_t close = arrayType.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close <= open + 1)
        return "EngineObject";
    return arrayType.substr(open + 1, close - open - 1);
}
} // namespace

void tolua_registercast(lua_State* L, const char* type, const ToluaCheckedCast* cast)
{
    const std::string constType = std::string("const ") + type;
    for (const char* name : {type, constType.c_str()}) {
        luaL_getmetatable(L, name);
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, &g_castKey);
            lua_pushlightuserdata(L, const_cast<ToluaCheckedCast*>(cast));
            lua_rawset(L, -3);
        }
        lua_pop(L, 1);
    }
}

void tolua_installcheckedcast(lua_State* L)
{
    tolua_checkedcast<EngineObject>(L, "EngineObject");
    tolua_checkedcast<Layer>(L, "Layer");
    tolua_checkedcast<Scene>(L, "Scene");
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "cast");
        lua_pushcfunction(L, checkedCast);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void tolua_pusharrayelement(lua_State* L, EngineObject* element)
{
    if (!element) {
        lua_pushnil(L);
        return;
    }
    std::string type = elementTypeOf(tolua_typename(L, 1));
    lua_pop(L, 1);
    const ToluaCheckedCast* cast = castOfType(L, type.c_str());
    if (!cast) {
        type = "EngineObject";
        cast = castOfType(L, type.c_str());
    }
    if (cast)
        pushAs(L, element, cast, type.c_str());
    else
        lua_pushnil(L);
}
