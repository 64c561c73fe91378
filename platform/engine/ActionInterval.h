// An action spread over its duration; the progress handed to update reaches exactly 1 on its last step.
#pragma once

#include "FiniteTimeAction.h"

class ActionInterval : public FiniteTimeAction {
public:
    // Scaled time is gathered in doubles from float steps; a duration met within this margin counts as met,
    // so that n steps of 1/60 s end an action of n/60 s on the n-th step whatever the rounding.
    static constexpr double kTimeMargin = 1e-6;

    void startWithTarget(SceneNode* target) override;
    bool isDone() const override { return m_done; }
    // A zero duration completes at the first step.
    void step(float dt) override;
    // Seconds gathered since the start.
    double getElapsed() const { return m_elapsed; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double m_elapsed = 0;
    bool m_done = false;
};
