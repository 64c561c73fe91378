// Fades a node out: opacity from 255 to 0 over a duration.
#pragma once

#include "ActionInterval.h"

class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float progress) override;

private:
    explicit FadeOut(float duration) : ActionInterval(duration) {}
};
