// Absolute moves.
#include "MoveTo.h"

#include "Autoreleased.h"

MoveTo* MoveTo::create(float duration, const Point& position)
{
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(SceneNode* target)
{
    PositionAction::startWithTarget(target);
    // Worked out at each start: with origin() at (10, 0) and m_end at (30, 0) it is (20, 0).
    m_delta = m_end - origin();
}
