// Relative Bezier paths.
#include "BezierBy.h"

#include "Autoreleased.h"

namespace {
// Evaluates a cubic Bezier one axis at a time with the start fixed at zero, so the offset is 0 at
// progress 0 and the end position at progress 1. At 0.5 the four weights are 1/8, 3/8, 3/8 and
// 1/8.
float bezierAt(float start, float control1, float control2, float end, float t)
{
    float u = 1 - t;
    return u * u * u * start + 3 * t * u * u * control1 + 3 * t * t * u * control2 + t * t * t * end;
}
} // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    return autoreleased(new BezierBy(duration, config));
}

Point BezierBy::offsetAt(float progress) const
{
    const BezierConfig& c = m_config;
    return {bezierAt(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, progress),
            bezierAt(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, progress)};
}
