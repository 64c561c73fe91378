// Runs an interval action again and again until it is stopped.
#pragma once

#include "Action.h"

class ActionInterval;

class RepeatForever : public Action {
public:
    // Null for a null action.
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(SceneNode* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    void update(float) override {}

private:
    explicit RepeatForever(ActionInterval* action);

    ActionInterval* m_inner;
};
