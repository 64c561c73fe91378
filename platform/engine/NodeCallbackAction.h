// Calls a member of a target object with the node the action runs on.
#pragma once

#include "CallTargetAction.h"

class SceneNode;

using NodeCallbackSelector = void (EngineObject::*)(SceneNode*);
template <class T>
NodeCallbackSelector nodeCallbackSelector(void (T::*member)(SceneNode*))
{
    return static_cast<NodeCallbackSelector>(member);
}

class NodeCallbackAction : public CallTargetAction {
public:
    static NodeCallbackAction* create(EngineObject* target, NodeCallbackSelector selector);
    // For subclasses that make themselves and then name the call; answers false for a null selector.
    bool initWithTarget(EngineObject* target, NodeCallbackSelector selector);
    void update(float) override;

protected:
    NodeCallbackAction() = default;

private:
    NodeCallbackSelector m_selector = nullptr;
};
