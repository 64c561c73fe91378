// The engine's script engine over Lua 5.1: runs sources, calls globals and handlers, all protected.
#pragma once

#include "ScriptEngine.h"

#include <cstddef>
#include <string>

class LuaEngine : public ScriptEngine {
public:
    // The state's memory function, with the contract of Lua's lua_Alloc: a size of 0 frees the block, any
    // other size hands out or resizes it (null when it cannot).
    using Allocate = void* (*)(void* data, void* block, std::size_t oldSize, std::size_t newSize);

    // A state with the standard libraries, the binding runtime, the engine kinds (Point, Size, Rect,
    // Color4B) and the server connection (TQDataTransThread, TQDataTransStream) registered; objects
    // pushed on it are voided when they die.
    LuaEngine();
    // The same, its memory coming from the given function (which gets data with every call), so that a
    // caller can count or bound what scripts take.
    LuaEngine(Allocate allocate, void* data);
    ~LuaEngine() override;
    LuaEngine(const LuaEngine&) = delete;
    LuaEngine& operator=(const LuaEngine&) = delete;

    // The shared engine, made at first use; null when no Lua state can be made.
    static LuaEngine* defaultEngine();
    // Deletes the shared engine (and uninstalls it when it is the current script engine).
    static void purgeDefaultEngine();

    lua_State* luaState() override { return m_state; }
    void releaseHandler(int handler) override;
    // Lua source text only: a precompiled chunk (first byte 0x1B) is refused.
    int runSource(const char* source) override;
    int callGlobalFunction(const char* name) override;

    int callHandler(int handler, int value) override;
    int callHandlerWithInt(int handler, int a) override;
    int callHandlerWithTwoInts(int handler, int a, int b) override;
    int callHandlerWithIntString(int handler, int a, const char* text) override;
    int callHandlerWithThreeInts(int handler, int a, int b, int c) override;
    int callHandlerWithTwoIntsString(int handler, int tag, int length, const char* text) override;

private:
    // Calls the function below nargs arguments on the stack, protected; a failure is logged with its
    // traceback. Answers 0 on success; result, when given, gets the first result if it is a number.
    int protectedCall(int nargs, const char* what, int* result);
    // Pushes the handler's function; logs and answers false for an unknown handle.
    bool pushHandler(int handler);
    int finishHandlerCall(int nargs);

    lua_State* m_state;
    // The registry reference of the traceback function every protected call hands Lua.
    int m_traceback = 0;
};
