// The script module: registers the library's classes, functions, variables and constants in Lua.
#pragma once

#include <tolua++.h>

// Registers everything on the state's global table; answers 1. Running it again registers every
// name again.
TOLUA_API int tolua_scriptexport_open(lua_State* tolua_S);
// The module-loader entry: tolua_scriptexport_open.
TOLUA_API int luaopen_scriptexport(lua_State* tolua_S);
