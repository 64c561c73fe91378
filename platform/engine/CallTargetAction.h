// Base of the call-function actions: an instant action that calls a member of a target object it retains, so
// the target outlives every call the action may make.
#pragma once

#include "ActionInstant.h"

class CallTargetAction : public ActionInstant {
public:
    ~CallTargetAction() override;
    EngineObject* getCallTarget() const { return m_callTarget; }

protected:
    CallTargetAction() = default;
    // An action that calls itself does not retain itself, or it would never be freed.
    void setCallTarget(EngineObject* target);

private:
    EngineObject* m_callTarget = nullptr;
};
