// Scaling to a scale.
#include "ScaleTo.h"

#include "Autoreleased.h"
#include "SceneNode.h"

// Moves both scales of a node in a straight line from the values captured at start to the end
// scales.
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(SceneNode* target)
{
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float progress)
{
    if (!m_target)
        return;
    // At full progress the end value is taken as it is, because the interpolation could round to a
    // slightly different number.
    float x = progress >= 1 ? m_endX : m_startX + (m_endX - m_startX) * progress;
    float y = progress >= 1 ? m_endY : m_startY + (m_endY - m_startY) * progress;
    m_target->SceneNode::setScaleX(x);
    m_target->SceneNode::setScaleY(y);
}
