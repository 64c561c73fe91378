// Scales a node to a scale over a duration, through the engine's own scale state (a widget's setScale override
// is never called).
#pragma once

#include "ActionInterval.h"

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(SceneNode* target) override;
    void update(float progress) override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), m_endX(scaleX), m_endY(scaleY) {}

    float m_startX = 1, m_startY = 1;
    float m_endX, m_endY;
};
