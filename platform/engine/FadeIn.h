// Fades a node in: opacity from 0 to 255 over a duration.
#pragma once

#include "ActionInterval.h"

class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float progress) override;

private:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
};
