// Base of the moves: additive, so that moves running together on one node add up (an endless bob and a
// knock-back), and exact, so that the last step lands on the end point.
#pragma once

#include "ActionInterval.h"
#include "Geometry.h"

class PositionAction : public ActionInterval {
public:
    void startWithTarget(SceneNode* target) override;
    void update(float progress) override;

protected:
    explicit PositionAction(float duration) : ActionInterval(duration) {}

    // The displacement from the start point at a progress below 1.
    virtual Point offsetAt(float progress) const = 0;
    // Where the last step puts the node; `drift` is how far other actions moved it meanwhile.
    virtual Point finalPosition(const Point& start, const Point& drift) const = 0;

    // Where the node stood when the action started.
    const Point& origin() const { return m_origin; }

private:
    Point m_origin;
    // The start point moved along with what other actions did to the node.
    Point m_start;
    Point m_previous;
};
