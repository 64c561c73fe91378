// Runs actions one after another; an instant step runs when the time reaches it.
#pragma once

#include "CompositeAction.h"

#include <initializer_list>

class Sequence : public CompositeAction {
public:
    // Null when the list is empty or holds a null action.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    void startWithTarget(SceneNode* target) override;
    void stop() override;
    void update(float progress) override;

private:
    Sequence(const std::vector<FiniteTimeAction*>& actions, float duration);

    // Each step's start, in seconds from the start of the sequence.
    std::vector<double> m_starts;
    std::size_t m_current = 0;
    bool m_currentStarted = false;
};
