// Scaling by factors.
#include "ScaleBy.h"

#include "Autoreleased.h"

// Turns factors into end scales as soon as the start scales are known; ScaleTo then does the
// stepping.
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY)
{
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(SceneNode* target)
{
    ScaleTo::startWithTarget(target);
    // Needs the base call first, which captures the start: 2 by factor 3 ends at 6.
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

FiniteTimeAction* ScaleBy::reverse() const
{
    if (m_byX == 0 || m_byY == 0)
        return nullptr;
    return create(getDuration(), 1 / m_byX, 1 / m_byY);
}
