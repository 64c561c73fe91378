// Eases an interval action with a bounce at its end, as a dropped ball settles.
#pragma once

#include "ActionInterval.h"

class EaseBounceOut : public ActionInterval {
public:
    static EaseBounceOut* create(ActionInterval* inner);
    ~EaseBounceOut() override;
    void startWithTarget(SceneNode* target) override;
    void stop() override;
    void update(float progress) override;

    // The eased progress: 0 at 0, exactly 1 at 1.
    static float bounce(float progress);

private:
    explicit EaseBounceOut(ActionInterval* inner);

    ActionInterval* m_inner;
};
