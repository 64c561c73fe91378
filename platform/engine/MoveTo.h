// Moves a node to a point over a duration.
#pragma once

#include "PositionAction.h"

class MoveTo : public PositionAction {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(SceneNode* target) override;

protected:
    MoveTo(float duration, const Point& position) : PositionAction(duration), m_end(position) {}
    Point offsetAt(float progress) const override { return m_delta * progress; }
    // Starts from the stored end point rather than start plus m_delta, so rounding in the
    // subtraction cannot shift where the node ends.
    Point finalPosition(const Point&, const Point& drift) const override { return m_end + drift; }

private:
    Point m_end;
    // The whole way from the origin to m_end. It is set in startWithTarget, so offsetAt means
    // nothing before that.
    Point m_delta;
};
