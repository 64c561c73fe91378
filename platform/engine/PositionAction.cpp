// Additive moves.
#include "PositionAction.h"

#include "SceneNode.h"

void PositionAction::startWithTarget(SceneNode* target)
{
    ActionInterval::startWithTarget(target);
    m_origin = m_start = m_previous = target->getPosition();
}

void PositionAction::update(float progress)
{
    if (!m_target)
        return;
    // Whatever moved the node since the last update moves this action's path along with it.
    Point current = m_target->getPosition();
    m_start = m_start + (current - m_previous);
    Point next = progress >= 1 ? finalPosition(m_start, m_start - m_origin) : m_start + offsetAt(progress);
    m_target->setPosition(next);
    m_previous = next;
}
