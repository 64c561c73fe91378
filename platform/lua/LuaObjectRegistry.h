// Which script userdata stand for which engine objects, so that an object's death voids them.
#pragma once

struct lua_State;
class EngineObject;

// Only attached states take part: the LuaEngine attaches its state for the state's whole life.
// Engine objects are used on the main thread only, and so is this registry.
class LuaObjectRegistry {
public:
    static void attach(lua_State* L);
    // Must come before the state is closed.
    static void detach(lua_State* L);
    static bool isAttached(lua_State* L);

    // The userdata at index stands for object (or depends on it): when the object dies, the
    // userdata is voided, and the scripts that kept it get "invalid 'self'".
    static void bind(lua_State* L, int index, EngineObject* object);
    // The userdata at index keeps the userdata at ownerIndex alive (a member reference keeps the
    // object it points into).
    static void keepAlive(lua_State* L, int index, int ownerIndex);

    // The number of live objects the state tracks.
    static int boundCount(lua_State* L);

private:
    static void objectDestroyed(EngineObject* object);
    static void voidUserdata(lua_State* L, int index);
};
