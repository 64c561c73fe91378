// The engine's script-engine interface: what native code may ask of the installed script engine.
#pragma once

struct lua_State;

class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    // The Lua state behind the engine, or null for an engine without one.
    virtual lua_State* luaState() = 0;
    // Forgets a handler handle; handle 0 is never a handler and is ignored.
    virtual void releaseHandler(int handler) = 0;
    // Runs source text; non-zero means failure.
    virtual int runSource(const char* source) = 0;
    // Calls a global function without arguments; non-zero means failure (also for a missing global).
    virtual int callGlobalFunction(const char* name) = 0;

    // Handler calls: the handler's first number result, or 0.
    virtual int callHandler(int handler, int value) = 0;
    virtual int callHandlerWithInt(int handler, int a) = 0;
    virtual int callHandlerWithTwoInts(int handler, int a, int b) = 0;
    virtual int callHandlerWithIntString(int handler, int a, const char* text) = 0;
    virtual int callHandlerWithThreeInts(int handler, int a, int b, int c) = 0;
    // Tag, byte length and text; answers 1 when the script consumed the text.
    virtual int callHandlerWithTwoIntsString(int handler, int tag, int length, const char* text) = 0;
};
