// Moves a node along a cubic Bezier path given in its parent's coordinates.
#pragma once

#include "BezierBy.h"

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(SceneNode* target) override;

protected:
    BezierTo(float duration, const BezierConfig& config) : BezierBy(duration, config), m_absolute(config) {}
    Point finalPosition(const Point&, const Point& drift) const override { return m_absolute.endPosition + drift; }

private:
    BezierConfig m_absolute;
};
