// Holds the installed script engine. It does not own it: whoever installs an engine removes it.
#pragma once

class ScriptEngine;

class ScriptEngineManager {
public:
    static ScriptEngineManager* sharedManager();
    static void purgeSharedManager();

    // Installing the engine that is already installed changes nothing.
    void setScriptEngine(ScriptEngine* engine) { m_engine = engine; }
    ScriptEngine* getScriptEngine() const { return m_engine; }
    void removeScriptEngine() { m_engine = nullptr; }

    // The installed engine, or null; a shortcut for callers that only fire handlers.
    static ScriptEngine* current();
    // Calls the scripts' global function through the installed engine; nothing when none is installed.
    static void callGlobal(const char* name);

private:
    ScriptEngine* m_engine = nullptr;
};
