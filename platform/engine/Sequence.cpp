// Sequences of actions.
#include "Sequence.h"

#include "Autoreleased.h"

// Plays its steps one after another from a single progress value. The constructor turns the step
// durations into start times, and update walks forward from the current step, starting, finishing
// and stopping steps as time passes them. The position only moves forward until startWithTarget
// resets it.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    if (!isUsable(actions, "sequence"))
        return nullptr;
    float duration = 0;
    for (FiniteTimeAction* action : actions)
        duration += action->getDuration();
    return autoreleased(new Sequence(actions, duration));
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return create({first, second});
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions, float duration) : CompositeAction(actions, duration)
{
    double start = 0;
    for (FiniteTimeAction* action : m_actions) {
        m_starts.push_back(start);
        start += action->getDuration();
    }
}

void Sequence::startWithTarget(SceneNode* target)
{
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop()
{
    if (m_current < m_actions.size() && m_currentStarted)
        m_actions[m_current]->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float progress)
{
    // With steps of 1 s and 2 s, progress 0.5 is 1.5 s: the first step is finished and stopped,
    // then the second gets (1.5 - 1) / 2 = 0.25.
    const double time = static_cast<double>(progress) * getDuration();
    while (m_target && m_current < m_actions.size()) {
        FiniteTimeAction* step = m_actions[m_current];
        if (!m_currentStarted) {
            step->startWithTarget(m_target);
            m_currentStarted = true;
        }
        double start = m_starts[m_current];
        double length = step->getDuration();
        // At progress 1 the remaining steps finish whatever the rounding of the summed durations.
        // A step of length 0 fails this test once its start is reached, so the division never sees
        // 0.
        if (progress < 1 && time + kTimeMargin < start + length) {
            step->update(static_cast<float>((time - start) / length));
            return;
        }
        step->update(1);
        // The step may have stopped this sequence (a call that stops the node's actions): then it is over.
        if (!m_target)
            return;
        step->stop();
        m_currentStarted = false;
        ++m_current;
    }
}
