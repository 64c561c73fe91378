// Our additions to the tolua++ runtime, called by the generated wrappers (see ToluaHooks.lua).
#pragma once

#include "EngineObject.h"
#include "LuaObjectRegistry.h"
#include "SaturatingCast.h"
#include "ToluaCheckedCast.h"

#include <tolua++.h>

#include <cstdio>
#include <exception>
#include <type_traits>

// The type of a script handler argument; a wrapper hands the native setter its int handle.
typedef int LUA_FUNCTION;

// The runtime's object test; a metatable that passed it once for this type text passes again at
// once, without the runtime's name and class-tree lookups.
int tolua_isusertype_cached(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
// The object of a method whose object test passed: a userdata's pointer at once, anything else
// (nil, a table standing for an object) through the runtime.
inline void* tolua_toself(lua_State* L)
{
    if (void* userdata = lua_touserdata(L, 1))
        return *static_cast<void**>(userdata);
    return tolua_tousertype(L, 1, 0);
}
// The runtime's test that nothing follows the last argument, without a call when nothing does.
inline int tolua_isnoobj_fast(lua_State* L, int lo, tolua_Error* err)
{
    return lua_gettop(L) < lo ? 1 : tolua_isnoobj(L, lo, err);
}
// Handler test: passes only for a function (nil fails, as for every value argument).
int tolua_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
// Takes the function at lo into the handler registry; the handle is never 0.
int tolua_ref_function(lua_State* L, int lo, int def);
// Test of a value argument: the type test, and the userdata must still hold an object (a voided
// one, whose object died, fails instead of being dereferenced).
int tolua_isvalueusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
// Makes the collector of type free the copies the scripts own, for a type this binding does not
// register as a class.
void tolua_setcollector(lua_State* L, const char* type, lua_CFunction collector);
// Gives the objects of type (and of its const form) a faster __index: a method or a variable getter
// found on the class tree without the runtime's general event; anything else (a peer table, a
// number key, an array variable) goes to the runtime's own event as before. Assigning a read-only
// variable of such an object (a getter and no setter) becomes an error instead of a hidden field.
void tolua_fastindex(lua_State* L, const char* type);
// Makes an assignment to a read-only variable (a getter and no setter) of the module on top of the
// stack an error; the runtime alone would store a plain value that hides the variable.
void tolua_refusereadonly(lua_State* L);
// Gives every class its whole class tree: its type test passes for every ancestor, and its objects share the
// ancestors' cache of userdata. The runtime copies a base's ancestors and takes its cache when a class is
// registered, so a class registered before its base's own base would fail that ancestor's test, and the
// object pushed as the ancestor would become a second userdata of the ancestor's type. Run after the
// registrations.
void tolua_completeclasstrees(lua_State* L);

// A script number as T, with no undefined conversion: integers are truncated toward zero and held
// to T's range (NaN gives 0); floating types are narrowed.
template <class T>
inline T tolua_numberas(lua_Number value)
{
    if constexpr (std::is_integral_v<T>)
        return saturatingCast<T>(value);
    else
        return static_cast<T>(value);
}

template <class T>
inline T tolua_tonumber_as(lua_State* L, int narg, lua_Number def)
{
    return tolua_numberas<T>(tolua_tonumber(L, narg, def));
}

// Pushes an object (nil for null, and for a type that was never registered, where the runtime
// would push nothing); an engine object is tracked so that its death voids the scripts' userdata.
template <class T>
inline void tolua_pushobject(lua_State* L, T* value, const char* type)
{
    using Plain = std::remove_cv_t<T>;
    int top = lua_gettop(L);
    tolua_pushusertype(L, const_cast<Plain*>(value), type);
    if (lua_gettop(L) == top) {
        lua_pushnil(L);
        return;
    }
    if constexpr (std::is_base_of_v<EngineObject, Plain>) {
        if (value)
            LuaObjectRegistry::bind(L, -1, const_cast<Plain*>(value));
    }
}

// Pushes a reference into the object at ownerIndex: the userdata keeps the owner's userdata alive,
// and is voided when an engine-object owner dies.
template <class T, class Owner>
inline void tolua_pushreference(lua_State* L, T* value, const char* type, Owner* owner, int ownerIndex)
{
    using PlainOwner = std::remove_cv_t<Owner>;
    ownerIndex = ownerIndex > 0 ? ownerIndex : lua_gettop(L) + ownerIndex + 1;
    tolua_pushobject(L, value, type);
    if (!value)
        return;
    if constexpr (std::is_base_of_v<EngineObject, PlainOwner>)
        LuaObjectRegistry::bind(L, -1, const_cast<PlainOwner*>(owner));
    LuaObjectRegistry::keepAlive(L, -1, ownerIndex);
}

// Frees what a collector was given: a value copy is deleted; an engine object the scripts owned gives up
// their reference, so one that native code retained meanwhile (a dictionary, a window) lives on.
template <class T>
inline void tolua_collect_owned(T* value)
{
    if constexpr (std::is_base_of_v<EngineObject, T>) {
        if (value)
            value->release();
    } else {
        delete value;
    }
}

// Runs a generated wrapper body; a C++ exception becomes a script error instead of unwinding
// through the Lua runtime.
inline int tolua_guarded(lua_State* L, lua_CFunction body)
{
    char failure[256];
    try {
        return body(L);
    } catch (const std::exception& e) {
        std::snprintf(failure, sizeof failure, "%s", e.what());
    } catch (...) {
        std::snprintf(failure, sizeof failure, "unknown exception");
    }
    return luaL_error(L, "native error: %s", failure);
}
