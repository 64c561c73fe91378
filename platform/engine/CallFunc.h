// Calls a member of a target object, without arguments, when it runs (a step of a sequence, as a rule).
#pragma once

#include "CallTargetAction.h"

using CallFuncSelector = void (EngineObject::*)();
template <class T>
CallFuncSelector callFuncSelector(void (T::*member)())
{
    return static_cast<CallFuncSelector>(member);
}

class CallFunc : public CallTargetAction {
public:
    static CallFunc* create(EngineObject* target, CallFuncSelector selector);
    void update(float) override;

private:
    CallFunc(EngineObject* target, CallFuncSelector selector);

    CallFuncSelector m_selector;
};
