// Actions side by side.
#include "Spawn.h"

#include "Autoreleased.h"

#include <algorithm>

// Lasts as long as its longest action: 1, 3 and 2 seconds give 3. The list is checked before any
// duration is read, and a refused list gives null.
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    if (!isUsable(actions, "spawn"))
        return nullptr;
    float duration = 0;
    for (FiniteTimeAction* action : actions)
        duration = std::max(duration, action->getDuration());
    return autoreleased(new Spawn(actions, duration));
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return create({first, second});
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions, float duration)
    : CompositeAction(actions, duration), m_finished(actions.size(), 0)
{
}

void Spawn::startWithTarget(SceneNode* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(m_finished.begin(), m_finished.end(), 0);
    for (FiniteTimeAction* action : m_actions)
        action->startWithTarget(target);
}

// Actions that played out were already stopped by update, so only the others are stopped here.
// Marking all as finished makes a second call stop none again.
void Spawn::stop()
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        if (!m_finished[i])
            m_actions[i]->stop();
    std::fill(m_finished.begin(), m_finished.end(), 1);
    ActionInterval::stop();
}

void Spawn::update(float progress)
{
    // With actions of 1 and 3 seconds, progress 0.5 means 1.5 seconds: the first gets a final
    // update of 1 and is stopped, the second gets 0.5.
    const double time = static_cast<double>(progress) * getDuration();
    for (std::size_t i = 0; i < m_actions.size() && m_target; ++i) {
        if (m_finished[i])
            continue;
        double length = m_actions[i]->getDuration();
        bool last = progress >= 1 || time + kTimeMargin >= length;
        m_actions[i]->update(last ? 1.0f : static_cast<float>(time / length));
        if (last && m_target) {
            // Marked before stopping, so that a stop of the whole spawn from within this call
            // doesn't stop the action twice.
            m_finished[i] = 1;
            m_actions[i]->stop();
        }
    }
}
