// Every road into a Lua state that loads a chunk takes source text only: loadstring, load, loadfile, dofile and
// the Lua-file searcher of require refuse a precompiled chunk, whose loader Lua 5.1 does not check.
#pragma once

struct lua_State;

class LuaSourceOnly {
public:
    // Replaces the five on a state whose standard libraries are open. A refused chunk raises a Lua error
    // naming the function; source text loads as before.
    static void install(lua_State* L);
};
