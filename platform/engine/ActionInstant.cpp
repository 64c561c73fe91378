// Instant actions: one update at the first step.
#include "ActionInstant.h"

void ActionInstant::startWithTarget(SceneNode* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float)
{
    m_done = true;
    update(1);
}
