// The recording script engine.
#include "RecordingScriptEngine.h"

#include "ScriptEngineManager.h"

#include <algorithm>
#include <utility>

// Takes the place of the current script engine and writes each script call into m_calls as text,
// running no Lua. Global and handler calls are recorded first and then run the callback set for
// them, so calls made inside a callback appear after the one that caused them. Handles come from
// newHandler() and stay in m_live until released, while m_released keeps every release.
RecordingScriptEngine::RecordingScriptEngine()
    : m_previous(ScriptEngineManager::sharedManager()->getScriptEngine())
{
    ScriptEngineManager::sharedManager()->setScriptEngine(this);
}

RecordingScriptEngine::~RecordingScriptEngine()
{
    // Restores the previous engine only while this one is still current, so an engine installed
    // later is not replaced.
    if (ScriptEngineManager::current() == this)
        ScriptEngineManager::sharedManager()->setScriptEngine(m_previous);
}

int RecordingScriptEngine::newHandler()
{
    // Handles count up from 1 and are not reused after a release, so an old handle cannot be
    // mistaken for a new one.
    int handler = m_nextHandler++;
    m_live.insert(handler);
    return handler;
}

int RecordingScriptEngine::releaseCount(int handler) const
{
    // Two releases of one handle count as 2, even though the second finds nothing live.
    // clearCalls() does not reset this.
    return static_cast<int>(std::count(m_released.begin(), m_released.end(), handler));
}

int RecordingScriptEngine::countCalls(const std::string& prefix) const
{
    // A plain text prefix: "callHandler(3" also counts "callHandler(30,1)", so end the number with
    // its comma. An empty prefix counts every call.
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; }));
}

std::vector<std::string> RecordingScriptEngine::handlerCalls() const
{
    std::vector<std::string> calls;
    // The bare prefix also takes in the callHandlerWith... forms.
    for (const std::string& call : m_calls)
        if (call.rfind("callHandler", 0) == 0)
            calls.push_back(call);
    return calls;
}

int RecordingScriptEngine::record(const std::string& call)
{
    // The answer is taken here, before a callback runs, so setResult() inside a callback affects
    // later calls and not the one in progress.
    m_calls.push_back(call);
    return m_result;
}

void RecordingScriptEngine::releaseHandler(int handler)
{
    // Added without asking whether the handle is live, which lets tests see double releases. A
    // callback set for the handle stays in place.
    m_released.push_back(handler);
    m_live.erase(handler);
    m_calls.push_back("releaseHandler(" + std::to_string(handler) + ")");
}

// Source must not be null, as it is joined into a string.
int RecordingScriptEngine::runSource(const char* source) { return record(std::string("runSource(") + source + ")"); }

void RecordingScriptEngine::onGlobal(const std::string& name, std::function<void()> callback)
{
    if (callback)
        m_globals[name] = std::move(callback);
    else
        m_globals.erase(name);
}

void RecordingScriptEngine::onHandler(int handler, std::function<void()> callback)
{
    if (callback)
        m_handlerCallbacks[handler] = std::move(callback);
    else
        m_handlerCallbacks.erase(handler);
}

void RecordingScriptEngine::runCallback(const std::function<void()>* callback)
{
    if (!callback)
        return;
    // A copy, so a callback that replaces or removes itself runs to its end.
    const std::function<void()> copy = *callback;
    copy();
}

int RecordingScriptEngine::callGlobalFunction(const char* name)
{
    const int result = record(std::string("callGlobalFunction(") + name + ")");
    auto found = m_globals.find(name);
    // Passes the address of the stored callback, or null when none is set; the lookup adds no
    // entry to the map.
    runCallback(found != m_globals.end() ? &found->second : nullptr);
    return result;
}

int RecordingScriptEngine::recordHandlerCall(int handler, const std::string& call)
{
    const int result = record(call);
    auto found = m_handlerCallbacks.find(handler);
    runCallback(found != m_handlerCallbacks.end() ? &found->second : nullptr);
    return result;
}

int RecordingScriptEngine::callHandler(int handler, int value)
{
    // Handler 3 with value 7 is recorded as "callHandler(3,7)", without spaces; tests match this
    // exact text.
    return recordHandlerCall(handler, "callHandler(" + std::to_string(handler) + "," + std::to_string(value) + ")");
}

int RecordingScriptEngine::callHandlerWithInt(int handler, int a)
{
    return recordHandlerCall(handler,
                             "callHandlerWithInt(" + std::to_string(handler) + "," + std::to_string(a) + ")");
}

int RecordingScriptEngine::callHandlerWithTwoInts(int handler, int a, int b)
{
    return recordHandlerCall(handler, "callHandlerWithTwoInts(" + std::to_string(handler) + "," + std::to_string(a) +
                                          "," + std::to_string(b) + ")");
}

int RecordingScriptEngine::callHandlerWithIntString(int handler, int a, const char* text)
{
    // Null text is recorded as empty, so null and "" look the same:
    // "callHandlerWithIntString(3,7,)".
    return recordHandlerCall(handler, "callHandlerWithIntString(" + std::to_string(handler) + "," +
                                          std::to_string(a) + "," + (text ? text : "") + ")");
}

int RecordingScriptEngine::callHandlerWithThreeInts(int handler, int a, int b, int c)
{
    return recordHandlerCall(handler, "callHandlerWithThreeInts(" + std::to_string(handler) + "," +
                                          std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) +
                                          ")");
}

int RecordingScriptEngine::callHandlerWithTwoIntsString(int handler, int tag, int length, const char* text)
{
    // The length is recorded as given and does not cut the text, which is read up to its first
    // zero byte.
    return recordHandlerCall(handler, "callHandlerWithTwoIntsString(" + std::to_string(handler) + "," +
                                          std::to_string(tag) + "," + std::to_string(length) + "," +
                                          (text ? text : "") + ")");
}
