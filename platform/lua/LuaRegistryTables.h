// Tables the binding keeps in a Lua state's registry, under light-userdata keys of its own.
#pragma once

struct lua_State;

// Pushes the registry table under key, made at first use (with weak keys when asked).
void pushRegistryTable(lua_State* L, void* key, bool weakKeys);
// A new empty table with weak keys on the stack.
void pushWeakKeysTable(lua_State* L);
// The number of entries of the registry table under key; 0 while it is not made.
int countRegistryTableEntries(lua_State* L, void* key);
