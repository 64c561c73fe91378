// Relative moves.
#include "MoveBy.h"

#include "Autoreleased.h"

MoveBy* MoveBy::create(float duration, const Point& delta)
{
    return autoreleased(new MoveBy(duration, delta));
}

// Makes a separate action of the same duration and leaves this one unchanged.
FiniteTimeAction* MoveBy::reverse() const { return create(getDuration(), m_delta * -1); }
