// Rotation by an angle.
#include "RotateBy.h"

#include "Autoreleased.h"
#include "SceneNode.h"

// Adds the finished part of a fixed angle to the rotation captured at start, so startWithTarget
// must run before update: from 30 by 90 degrees, half way gives 75.
RotateBy* RotateBy::create(float duration, float degrees) { return autoreleased(new RotateBy(duration, degrees)); }

void RotateBy::startWithTarget(SceneNode* target)
{
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float progress)
{
    if (m_target)
        m_target->setRotation(m_start + m_angle * progress);
}

FiniteTimeAction* RotateBy::reverse() const { return create(getDuration(), -m_angle); }
