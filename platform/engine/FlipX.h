// Sets a node's horizontal flip at once.
#pragma once

#include "ActionInstant.h"

class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    void update(float) override;
    FiniteTimeAction* reverse() const override { return create(!m_flipped); }

private:
    explicit FlipX(bool flipped) : m_flipped(flipped) {}

    bool m_flipped;
};
