// The settings of the game's upper layers a host program gives the loaded copy before the first nativeInit, and
// what it reads of them, beside the headless engine's C interface (HeadlessHost.h) and found the same way, with
// dlsym.
#pragma once

extern "C" {
// The certificates that verify the update server (a PEM file); null or "" keeps the system's.
void qel_headless_set_ca_bundle(const char* path);
// The expansion file the first start unpacks; null or "" for none.
void qel_headless_set_expansion_file(const char* path);
// The bytes the installed script engine's Lua heap holds, after a full collection when `collect` is not 0; -1
// while no engine with a Lua state is installed. Called on the thread that drives the frames.
long long qel_headless_lua_heap_bytes(int collect);
// For fault tests only: the named point of the update road at which the process kills itself with SIGKILL, after
// writing "kill point NAME" to standard error; null or "" for none.
void qel_headless_set_kill_point(const char* name);
}
