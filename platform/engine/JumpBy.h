// Moves a node by an offset in a number of parabolic jumps of a height.
#pragma once

#include "PositionAction.h"

class JumpBy : public PositionAction {
public:
    static JumpBy* create(float duration, const Point& delta, float height, unsigned int jumps);

protected:
    JumpBy(float duration, const Point& delta, float height, unsigned int jumps)
        : PositionAction(duration), m_delta(delta), m_height(height), m_jumps(jumps)
    {
    }
    Point offsetAt(float progress) const override;
    Point finalPosition(const Point& start, const Point&) const override { return start + m_delta; }

private:
    Point m_delta;
    float m_height;
    unsigned int m_jumps;
};
