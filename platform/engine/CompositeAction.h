// Base of the actions made of other actions (sequences and spawns): holds its members retained.
#pragma once

#include "ActionInterval.h"

#include <vector>

class CompositeAction : public ActionInterval {
public:
    ~CompositeAction() override;

protected:
    CompositeAction(const std::vector<FiniteTimeAction*>& actions, float duration);
    // True when the list is not empty and holds no null action; logs the fault otherwise.
    static bool isUsable(const std::vector<FiniteTimeAction*>& actions, const char* kind);

    const std::vector<FiniteTimeAction*> m_actions;
};
