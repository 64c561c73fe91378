// Runs actions at the same time; it lasts as long as the longest.
#pragma once

#include "CompositeAction.h"

#include <initializer_list>

class Spawn : public CompositeAction {
public:
    // Null when the list is empty or holds a null action.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(SceneNode* target) override;
    void stop() override;
    void update(float progress) override;

private:
    Spawn(const std::vector<FiniteTimeAction*>& actions, float duration);

    std::vector<char> m_finished;
};
