// Composite actions.
#include "CompositeAction.h"

#include "EngineLog.h"

#include <algorithm>

// Retains each member on construction and releases it on destruction; a member listed twice is
// counted twice both times, so the counts match.
CompositeAction::CompositeAction(const std::vector<FiniteTimeAction*>& actions, float duration)
    : ActionInterval(duration), m_actions(actions)
{
    for (FiniteTimeAction* action : m_actions)
        action->retain();
}

CompositeAction::~CompositeAction()
{
    for (FiniteTimeAction* action : m_actions)
        action->release();
}

bool CompositeAction::isUsable(const std::vector<FiniteTimeAction*>& actions, const char* kind)
{
    // The constructor retains every entry without a null test, so a list has to pass here first.
    if (actions.empty() || std::find(actions.begin(), actions.end(), nullptr) != actions.end()) {
        EngineLog::log("actions: a %s needs actions, none of them null", kind);
        return false;
    }
    return true;
}
