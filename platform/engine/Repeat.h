// Runs an action a number of times in a row.
#pragma once

#include "ActionInterval.h"

class Repeat : public ActionInterval {
public:
    // Null for a null action.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    void startWithTarget(SceneNode* target) override;
    void stop() override;
    void update(float progress) override;

private:
    Repeat(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* m_inner;
    unsigned int m_times;
    unsigned int m_completed = 0;
};
