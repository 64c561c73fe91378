// An action with a known duration: the kind that sequences, spawns and repeats are made of.
#pragma once

#include "Action.h"

#include <cmath>

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    // The action that undoes this one, autoreleased; null for actions without a reverse.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    // Negative and non-finite durations count as 0.
    explicit FiniteTimeAction(float duration) : m_duration(std::isfinite(duration) && duration > 0 ? duration : 0) {}

private:
    float m_duration;
};
