// An action that happens at once, at its first step.
#pragma once

#include "FiniteTimeAction.h"

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(SceneNode* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}

private:
    bool m_done = false;
};
