// The scripts' call-with-node action.
#include "TQCallFuncN.h"

#include "SceneNode.h"

// Builds an action that is its own callback target, so that running it on a node passes the node's
// tag to the script.
TQCallFuncN* TQCallFuncN::newCallFuncN(int handler)
{
    auto* action = new TQCallFuncN();
    action->autorelease();
    action->initWithTarget(action, nodeCallbackSelector(&TQCallFuncN::onCallFunction));
    action->luaActionFunction(handler);
    return action;
}

void TQCallFuncN::onCallFunction(SceneNode* node)
{
    if (node)
        m_handler.callWithInt(node->getTag());
}
