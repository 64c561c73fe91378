// Moves a node along a cubic Bezier path given relative to its start.
#pragma once

#include "PositionAction.h"

// The path's end point and its two control points.
struct BezierConfig {
    Point endPosition;
    Point controlPoint1;
    Point controlPoint2;
};

class BezierBy : public PositionAction {
public:
    static BezierBy* create(float duration, const BezierConfig& config);

protected:
    BezierBy(float duration, const BezierConfig& config) : PositionAction(duration), m_config(config) {}
    Point offsetAt(float progress) const override;
    Point finalPosition(const Point& start, const Point&) const override { return start + m_config.endPosition; }

    // The path relative to the start point.
    BezierConfig m_config;
};
