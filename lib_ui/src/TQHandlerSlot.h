// One event's handlers on a widget: a script handler handle and an optional code-side callback, which runs first.
#pragma once

#include "NodeCallbackAction.h"

class ScriptEngine;
class SceneNode;

namespace TQEngine {

class TQHandlerSlot {
public:
    TQHandlerSlot() = default;
    // Releases the script handler.
    ~TQHandlerSlot() { release(); }
    TQHandlerSlot(const TQHandlerSlot&) = delete;
    TQHandlerSlot& operator=(const TQHandlerSlot&) = delete;

    // Releases the handler held (through the script engine) and keeps the new one; 0 clears the event.
    void set(int handler) { assign(m_handler, handler); }
    // Keeps the new handler without releasing the old one, for the events whose handlers are simply replaced.
    void replace(int handler) { m_handler = handler; }
    void release() { assign(m_handler, 0); }
    int handler() const { return m_handler; }
    bool isSet() const { return m_handler != 0; }

    // The code-side callback: a member of the target taking the firing node. The target is not retained.
    void setCallback(EngineObject* target, NodeCallbackSelector selector);
    bool hasCallback() const { return m_target && m_selector; }
    EngineObject* callbackTarget() const { return m_target; }
    void runCallback(SceneNode* node) const;

    // The script handler with the event's values (a tag first, as a rule); each answers the handler's result,
    // or 0 when no handler is set or no script engine is installed. The slot may be destroyed by the handler.
    int call() const;
    int callWithInt(int a) const;
    int callWithTwoInts(int a, int b) const;
    int callWithThreeInts(int a, int b, int c) const;
    int callWithIntString(int a, const char* text) const;
    int callWithTwoIntsString(int tag, int length, const char* text) const;

    // The usual event: the code-side callback with the node, then the script handler with the node's tag. The
    // node stays alive through both, also when a callback removes it.
    void fire(SceneNode* node) const;

    // The same rules for class-wide handlers, which are plain ints that nothing releases at exit: assign
    // releases the old handle before keeping the new one.
    static void assign(int& slot, int handler);
    // The engine to call a handler through: null for handler 0 or when no script engine is installed.
    static ScriptEngine* engineFor(int handler);

private:
    int m_handler = 0;
    EngineObject* m_target = nullptr;
    NodeCallbackSelector m_selector = nullptr;
};

} // namespace TQEngine
