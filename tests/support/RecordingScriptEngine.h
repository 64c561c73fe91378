// A ScriptEngine for tests: records every call in order, hands out handles, and answers a set value.
#pragma once

#include "ScriptEngine.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class RecordingScriptEngine : public ScriptEngine {
public:
    // Installs itself in the ScriptEngineManager for its lifetime.
    RecordingScriptEngine();
    ~RecordingScriptEngine() override;

    // A new live handle, as a script setter would get from the binding.
    int newHandler();
    bool isLive(int handler) const { return m_live.count(handler) != 0; }
    int releaseCount(int handler) const;

    // What handler calls and global calls answer.
    void setResult(int result) { m_result = result; }

    // Each call as text, such as "callHandlerWithInt(3,7)" or "callGlobalFunction(luaMain)".
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // The handler calls among them (no releases, no global calls).
    std::vector<std::string> handlerCalls() const;
    // How many recorded calls start with the prefix.
    int countCalls(const std::string& prefix) const;
    // Runs the callback each time the Lua global of that name is called, after recording the call, as the
    // script function would run; an empty callback removes it.
    void onGlobal(const std::string& name, std::function<void()> callback);
    // The same for every call of the handler, whatever its values; an empty callback removes it.
    void onHandler(int handler, std::function<void()> callback);

    lua_State* luaState() override { return nullptr; }
    void releaseHandler(int handler) override;
    int runSource(const char* source) override;
    int callGlobalFunction(const char* name) override;
    int callHandler(int handler, int value) override;
    int callHandlerWithInt(int handler, int a) override;
    int callHandlerWithTwoInts(int handler, int a, int b) override;
    int callHandlerWithIntString(int handler, int a, const char* text) override;
    int callHandlerWithThreeInts(int handler, int a, int b, int c) override;
    int callHandlerWithTwoIntsString(int handler, int tag, int length, const char* text) override;

private:
    int record(const std::string& call);
    // Records the call, then runs the handler's callback.
    int recordHandlerCall(int handler, const std::string& call);
    static void runCallback(const std::function<void()>* callback);

    int m_nextHandler = 1;
    int m_result = 0;
    std::set<int> m_live;
    std::vector<int> m_released;
    std::vector<std::string> m_calls;
    std::map<std::string, std::function<void()>> m_globals;
    std::map<int, std::function<void()>> m_handlerCallbacks;
    ScriptEngine* m_previous;
};
