// Script handlers as int handles: the functions scripts hand to native code, kept in the Lua state.
#pragma once

struct lua_State;

class LuaHandlerRegistry {
public:
    // Keeps the function at index and answers its handle: positive, never 0, not reused while live.
    static int add(lua_State* L, int index);
    // Pushes the handler's function and answers true, or pushes nothing and answers false.
    static bool push(lua_State* L, int handle);
    // Forgets the handle; 0 and unknown handles are ignored.
    static void release(lua_State* L, int handle);
    static bool isLive(lua_State* L, int handle);
    static int liveCount(lua_State* L);
};
