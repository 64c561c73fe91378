// Script handler slots: release on replacement and destruction, calls through the installed script engine.
#include "TQHandlerSlot.h"

#include "SceneNode.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"

namespace TQEngine {

// Keeps one event's handlers and runs them, the code-side callback directly and the script handler
// through the current engine. assign empties the slot before it releases the old handle, so code
// run by that release finds 0 and not a dying handle. The call variants differ only in their
// arguments and share callThroughEngine, while fire runs both kinds in turn.
void TQHandlerSlot::assign(int& slot, int handler)
{
    int old = slot;
    slot = 0;
    if (ScriptEngine* engine = engineFor(old))
        engine->releaseHandler(old);
    slot = handler;
}

ScriptEngine* TQHandlerSlot::engineFor(int handler)
{
    return handler != 0 ? ScriptEngineManager::current() : nullptr;
}

void TQHandlerSlot::setCallback(EngineObject* target, NodeCallbackSelector selector)
{
    m_target = target;
    m_selector = selector;
}

void TQHandlerSlot::runCallback(SceneNode* node) const
{
    if (hasCallback())
        (m_target->*m_selector)(node);
}

namespace {
// Calls through the engine with a copy of the handle: the handler may destroy the slot's owner, and the slot.
template <class Call>
int callThroughEngine(int handler, Call call)
{
    // The engine is looked up at each call, so a handle set before an engine is installed works
    // afterwards.
    ScriptEngine* engine = TQHandlerSlot::engineFor(handler);
    return engine ? call(engine, handler) : 0;
}
} // namespace

int TQHandlerSlot::call() const
{
    return callThroughEngine(m_handler, [](ScriptEngine* e, int h) { return e->callHandler(h, 0); });
}

int TQHandlerSlot::callWithInt(int a) const
{
    // The lambda captures the argument by value and not the slot, so nothing of the slot is read
    // once the handler runs.
    return callThroughEngine(m_handler, [=](ScriptEngine* e, int h) { return e->callHandlerWithInt(h, a); });
}

int TQHandlerSlot::callWithTwoInts(int a, int b) const
{
    return callThroughEngine(m_handler, [=](ScriptEngine* e, int h) { return e->callHandlerWithTwoInts(h, a, b); });
}

int TQHandlerSlot::callWithThreeInts(int a, int b, int c) const
{
    return callThroughEngine(m_handler,
                             [=](ScriptEngine* e, int h) { return e->callHandlerWithThreeInts(h, a, b, c); });
}

int TQHandlerSlot::callWithIntString(int a, const char* text) const
{
    return callThroughEngine(m_handler,
                             [=](ScriptEngine* e, int h) { return e->callHandlerWithIntString(h, a, text); });
}

int TQHandlerSlot::callWithTwoIntsString(int tag, int length, const char* text) const
{
    return callThroughEngine(m_handler, [=](ScriptEngine* e, int h) {
        return e->callHandlerWithTwoIntsString(h, tag, length, text);
    });
}

void TQHandlerSlot::fire(SceneNode* node) const
{
    if (!node)
        return;
    // The tag is read after the callback, which may have dropped the last other reference. The
    // script handle is read then too, so a handler replaced by the callback is called in its new
    // form.
    node->retain();
    runCallback(node);
    callWithInt(node->getTag());
    node->release();
}

} // namespace TQEngine
