// The call-function-with-node action.
#include "NodeCallbackAction.h"

#include "Autoreleased.h"

NodeCallbackAction* NodeCallbackAction::create(EngineObject* target, NodeCallbackSelector selector)
{
    auto* action = autoreleased(new NodeCallbackAction());
    // The answer is not looked at: a null selector still gives an action, one whose update calls
    // nothing.
    action->initWithTarget(target, selector);
    return action;
}

bool NodeCallbackAction::initWithTarget(EngineObject* target, NodeCallbackSelector selector)
{
    setCallTarget(target);
    m_selector = selector;
    return selector != nullptr;
}

void NodeCallbackAction::update(float)
{
    // Two targets meet here: getCallTarget() is the object whose member is called, m_target the
    // node passed to it.
    if (EngineObject* target = getCallTarget())
        if (m_selector)
            (target->*m_selector)(m_target);
}
