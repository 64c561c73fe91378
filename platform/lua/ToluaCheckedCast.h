// Casts between script types that look at the object's run-time class: tolua.cast, and the elements of arrays.
#pragma once

#include "EngineObject.h"

#include <type_traits>

struct lua_State;

// How a script type's userdata reach the engine object they hold, and back.
struct ToluaCheckedCast {
    // The engine object of a pointer as the type holds it.
    EngineObject* (*toObject)(void* value);
    // The object as the type by its run-time class; null when it is not of that class or one below it.
    void* (*fromObject)(EngineObject* object);
};

// Gives the type (and its const form) its cast, in this state; a type without one is not an engine object.
void tolua_registercast(lua_State* L, const char* type, const ToluaCheckedCast* cast);

// Registers T's cast under the type name; nothing for a type that is not an engine object.
template <class T>
inline void tolua_checkedcast(lua_State* L, const char* type)
{
    if constexpr (std::is_base_of_v<EngineObject, T>) {
        static const ToluaCheckedCast cast = {
            [](void* value) -> EngineObject* { return static_cast<T*>(value); },
            [](EngineObject* object) -> void* { return dynamic_cast<T*>(object); },
        };
        tolua_registercast(L, type, &cast);
    }
}

// Replaces tolua.cast with the checked one and registers the casts of the engine kinds that are script
// types (EngineObject, Layer, Scene); each module's open function calls it, and again changes nothing.
// tolua.cast(object, type) gives the object as that type when its run-time class is the type or one below
// it, else nil. Where a run-time class cannot be read (a value type, a type of no engine object), it gives the
// object only when its script type already is the type or one below it; nil, a voided object, any other value
// and an unknown type give nil.
void tolua_installcheckedcast(lua_State* L);

// Pushes the element of the array at stack index 1 as the array's element type: "X" for an ObjectArray<X>,
// EngineObject for any other array; nil for null. An element type without a cast is pushed as EngineObject.
void tolua_pusharrayelement(lua_State* L, EngineObject* element);
