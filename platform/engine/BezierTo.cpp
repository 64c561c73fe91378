// Absolute Bezier paths: the relative path is taken from the start point.
#include "BezierTo.h"

#include "Autoreleased.h"

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    return autoreleased(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(SceneNode* target)
{
    BezierBy::startWithTarget(target);
    m_config = {m_absolute.endPosition - origin(), m_absolute.controlPoint1 - origin(),
                m_absolute.controlPoint2 - origin()};
}
