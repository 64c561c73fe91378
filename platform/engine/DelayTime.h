// Waits for a duration and does nothing else.
#pragma once

#include "ActionInterval.h"

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    FiniteTimeAction* reverse() const override { return create(getDuration()); }

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};
