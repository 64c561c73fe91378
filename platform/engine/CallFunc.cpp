// The call-function action.
#include "CallFunc.h"

#include "Autoreleased.h"

// Calls the selector on the held target from update, whatever the progress value; a null target or
// a null selector makes the step do nothing.
CallFunc* CallFunc::create(EngineObject* target, CallFuncSelector selector)
{
    return autoreleased(new CallFunc(target, selector));
}

CallFunc::CallFunc(EngineObject* target, CallFuncSelector selector) : m_selector(selector) { setCallTarget(target); }

void CallFunc::update(float)
{
    if (EngineObject* target = getCallTarget())
        if (m_selector)
            (target->*m_selector)();
}
