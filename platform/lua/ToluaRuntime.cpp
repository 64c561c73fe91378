// Our additions to the tolua++ runtime: handler arguments, live value arguments, collectors.
#include "ToluaRuntime.h"

#include "LuaHandlerRegistry.h"

#include <cstring>
#include <string>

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

// Whether the module or class table at index has an accessor for the key at 2 in its table named
// field.
bool hasAccessor(lua_State* L, int table, const char* field)
{
    lua_pushstring(L, field);
    lua_rawget(L, table);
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

// Whether the object at 1 has a variable named by the key at 2 with a getter and no setter: the
// class tree is searched from the object's own class, as the runtime looks accessors up.
bool isReadOnlyMember(lua_State* L)
{
    int top = lua_gettop(L);
    bool readOnly = false;
    for (bool more = lua_getmetatable(L, 1) != 0; more; more = lua_getmetatable(L, -1) != 0) {
        int table = lua_gettop(L);
        if (hasAccessor(L, table, ".set"))
            break;
        if (hasAccessor(L, table, ".get")) {
            readOnly = true;
            break;
        }
    }
    lua_settop(L, top);
    return readOnly;
}

// Hands an assignment to the runtime's own __newindex event (upvalue 1).
int runtimeNewIndex(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

// Hands the call to the runtime's own __index event (upvalue 1).
int runtimeIndex(lua_State* L)
{
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

// __index of class objects: upvalue 1 is the runtime's event, upvalue 2 the text ".get".
int fastIndex(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA || lua_type(L, 2) != LUA_TSTRING)
        return runtimeIndex(L);
    // Fields the scripts stored on the object itself come first.
    lua_getfenv(L, 1);
    bool peer = !lua_rawequal(L, -1, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    if (peer)
        return runtimeIndex(L);
    lua_settop(L, 2);
    if (!lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    // stack: object key mt; each turn looks at one class of the tree, the object's own first.
    do {
        lua_pushvalue(L, 2);
        lua_rawget(L, 3);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_rawget(L, 3);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (lua_CFunction getter = lua_tocfunction(L, -1)) {
                lua_settop(L, 2);
                // The getter reads the object at 1 and pushes one value on top.
                getter(L);
                return 1;
            }
            if (!lua_isnil(L, -1))
                return runtimeIndex(L);
        }
        lua_settop(L, 3);
    } while (lua_getmetatable(L, 3) && (lua_replace(L, 3), true));
    lua_pushnil(L);
    return 1;
}

void installFastIndex(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushliteral(L, "__index");
    lua_rawget(L, -2);
    if (!lua_iscfunction(L, -1) || lua_tocfunction(L, -1) == fastIndex) {
        lua_pop(L, 2);
        return;
    }
    lua_pushliteral(L, ".get");
    lua_pushcclosure(L, fastIndex, 2);
    lua_pushliteral(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int refuseAssignment(lua_State* L)
{
    return luaL_error(L, "attempt to assign to the read-only variable '%s'", lua_tostring(L, 2));
}

// __newindex of a module with variables; the runtime's own event is upvalue 1.
int refuseReadOnly(lua_State* L)
{
    if (lua_type(L, 2) == LUA_TSTRING && hasAccessor(L, 1, ".get") && !hasAccessor(L, 1, ".set"))
        return refuseAssignment(L);
    return runtimeNewIndex(L);
}

// __newindex of class objects; the runtime's own event (upvalue 1) would store a value for a
// read-only variable in the object's peer table, where it hides the variable.
int refuseReadOnlyMember(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TSTRING && isReadOnlyMember(L))
        return refuseAssignment(L);
    return runtimeNewIndex(L);
}

// Puts event of the metatable at index behind the closure of wrapper over it, once.
void wrapEvent(lua_State* L, int index, const char* event, lua_CFunction wrapper)
{
    lua_pushstring(L, event);
    lua_rawget(L, index);
    if (!lua_isfunction(L, -1) || lua_tocfunction(L, -1) == wrapper) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_pushstring(L, event);
    lua_insert(L, -2);
    lua_rawset(L, index);
}

void refuseReadOnlyMembers(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1))
        wrapEvent(L, lua_gettop(L), "__newindex", refuseReadOnlyMember);
    lua_pop(L, 1);
}
} // namespace

int tolua_isusertype_cached(lua_State* L, int lo, const char* type, int def, tolua_Error* err)
{
    if (def && isAbsent(L, lo))
        return 1;
    // A metatable that passed the test for this type text remembers it under the text's address
    // (a light userdata key, apart from every name).
    bool hasMetatable = lua_type(L, lo) == LUA_TUSERDATA && lua_getmetatable(L, lo);
    if (hasMetatable) {
        lua_pushlightuserdata(L, const_cast<char*>(type));
        lua_rawget(L, -2);
        bool passed = lua_toboolean(L, -1) != 0;
        lua_pop(L, 2);
        if (passed)
            return 1;
    }
    if (!tolua_isusertype(L, lo, type, def, err))
        return 0;
    if (hasMetatable && lua_getmetatable(L, lo)) {
        lua_pushlightuserdata(L, const_cast<char*>(type));
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    return 1;
}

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
    if (!tolua_isusertype_cached(L, lo, type, def, err))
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
    wrapEvent(L, lua_gettop(L), "__newindex", refuseReadOnly);
    lua_pop(L, 1);
}

void tolua_fastindex(lua_State* L, const char* type)
{
    std::string constType = std::string("const ") + type;
    for (const char* name : {type, constType.c_str()}) {
        installFastIndex(L, name);
        refuseReadOnlyMembers(L, name);
    }
}

void tolua_completeclasstrees(lua_State* L)
{
    lua_pushliteral(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int supers = lua_gettop(L);
    // The metatables of the plain types, gathered first: the walk below may add super tables.
    lua_newtable(L);
    const int plain = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, supers)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, LUA_REGISTRYINDEX);
        const char* name = lua_tostring(L, -1);
        const bool isPlain = name && std::strncmp(name, "const ", 6) != 0;
        lua_pop(L, 1);
        if (isPlain) {
            lua_pushvalue(L, -1);
            lua_rawseti(L, plain, ++count);
        }
    }
    // The super table of a metatable (made when missing), left on the stack.
    auto pushSuperTable = [&](int metatable) {
        lua_pushvalue(L, metatable);
        lua_rawget(L, supers);
        if (lua_istable(L, -1))
            return;
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, metatable);
        lua_pushvalue(L, -2);
        lua_rawset(L, supers);
    };
    auto mark = [&](int table, const std::string& name) {
        lua_pushstring(L, name.c_str());
        lua_pushboolean(L, 1);
        lua_rawset(L, table);
    };
    auto setUbox = [&](int metatable, int ubox) {
        lua_pushliteral(L, "tolua_ubox");
        lua_pushvalue(L, ubox);
        lua_rawset(L, metatable);
    };
    for (int i = 1; i <= count; ++i) {
        const int top = lua_gettop(L);
        lua_rawgeti(L, plain, i);
        const int metatable = lua_gettop(L);
        lua_pushvalue(L, metatable);
        lua_rawget(L, LUA_REGISTRYINDEX);
        const std::string name = lua_tostring(L, -1);
        pushSuperTable(metatable);
        const int own = lua_gettop(L);
        luaL_getmetatable(L, ("const " + name).c_str());
        const int constMetatable = lua_istable(L, -1) ? lua_gettop(L) : 0;
        int constOwn = 0;
        if (constMetatable) {
            pushSuperTable(constMetatable);
            constOwn = lua_gettop(L);
        }
        // The cache of the highest ancestor that has one.
        lua_pushnil(L);
        const int ubox = lua_gettop(L);
        // The base chain is the chain of metatables the runtime set for inheritance; the depth bound keeps a
        // loop from hanging the registration.
        lua_pushvalue(L, metatable);
        for (int depth = 0; depth < 64 && lua_getmetatable(L, -1); ++depth) {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            const char* ancestor = lua_tostring(L, -1);
            const std::string base = ancestor ? ancestor : "";
            lua_pop(L, 1);
            if (base.empty() || base == "tolua_commonclass")
                break;
            mark(own, base);
            mark(own, "const " + base);
            if (constOwn)
                mark(constOwn, "const " + base);
            lua_pushliteral(L, "tolua_ubox");
            lua_rawget(L, -2);
            if (lua_istable(L, -1))
                lua_replace(L, ubox);
            else
                lua_pop(L, 1);
        }
        if (lua_istable(L, ubox)) {
            setUbox(metatable, ubox);
            if (constMetatable)
                setUbox(constMetatable, ubox);
        }
        lua_settop(L, top);
    }
    lua_settop(L, supers - 1);
}
