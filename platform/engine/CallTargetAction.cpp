// The retained call target.
#include "CallTargetAction.h"

// Releases the target through the setter, which leaves the count alone when the action targets
// itself.
CallTargetAction::~CallTargetAction() { setCallTarget(nullptr); }

void CallTargetAction::setCallTarget(EngineObject* target)
{
    // Retained before the release below, so setting the same target again cannot free it.
    if (target && target != this)
        target->retain();
    if (m_callTarget && m_callTarget != this)
        m_callTarget->release();
    m_callTarget = target;
}
