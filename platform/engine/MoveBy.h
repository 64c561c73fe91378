// Moves a node by an offset over a duration.
#pragma once

#include "PositionAction.h"

class MoveBy : public PositionAction {
public:
    static MoveBy* create(float duration, const Point& delta);
    // The move by the opposite offset.
    FiniteTimeAction* reverse() const override;

protected:
    MoveBy(float duration, const Point& delta) : PositionAction(duration), m_delta(delta) {}
    Point offsetAt(float progress) const override { return m_delta * progress; }
    Point finalPosition(const Point& start, const Point&) const override { return start + m_delta; }

private:
    Point m_delta;
};
