// The instant action scripts put into their own sequences: run on a node, it calls its script handler with the
// node's tag.
#pragma once

#include "NodeCallbackAction.h"
#include "TQHandlerSlot.h"

class TQCallFuncN : public NodeCallbackAction {
public:
    // A new action (autoreleased) that calls itself back, with the handler (0: none).
    static TQCallFuncN* newCallFuncN(int handler);

    // Replaces the handler, releasing the previous one.
    void luaActionFunction(int handler) { m_handler.set(handler); }
    // The handler with the node's tag; nothing for a null node or without a handler.
    void onCallFunction(SceneNode* node);

private:
    TQCallFuncN() = default;

    TQEngine::TQHandlerSlot m_handler;
};
