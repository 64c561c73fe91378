// Rotates a node by an angle in degrees (clockwise) over a duration.
#pragma once

#include "ActionInterval.h"

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(SceneNode* target) override;
    void update(float progress) override;
    // The rotation by the opposite angle.
    FiniteTimeAction* reverse() const override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), m_angle(degrees) {}

    float m_angle;
    float m_start = 0;
};
