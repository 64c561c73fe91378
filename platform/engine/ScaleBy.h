// Scales a node by factors over a duration.
#pragma once

#include "ScaleTo.h"

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(SceneNode* target) override;
    // The scale by the reciprocal factors; null when a factor is 0.
    FiniteTimeAction* reverse() const override;

private:
    ScaleBy(float duration, float factorX, float factorY) : ScaleTo(duration, factorX, factorY), m_byX(factorX), m_byY(factorY) {}

    float m_byX, m_byY;
};
