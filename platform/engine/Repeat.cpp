// Repetitions.
#include "Repeat.h"

#include "Autoreleased.h"
#include "EngineLog.h"

// Plays one retained inner action several times inside a single interval as long as all the rounds
// together. update turns overall progress into time, closes the rounds that have passed and hands
// the rest to the current one. m_completed counts closed rounds and tells stop whether the inner
// action is still running.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    if (!action) {
        EngineLog::log("actions: a repeat needs an action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), m_inner(action), m_times(times)
{
    m_inner->retain();
}

Repeat::~Repeat() { m_inner->release(); }

void Repeat::startWithTarget(SceneNode* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    if (m_times > 0)
        m_inner->startWithTarget(target);
}

void Repeat::stop()
{
    if (m_completed < m_times)
        m_inner->stop();
    m_completed = m_times;
    ActionInterval::stop();
}

void Repeat::update(float progress)
{
    const double length = m_inner->getDuration();
    const double time = static_cast<double>(progress) * getDuration();
    while (m_target && m_completed < m_times) {
        // With rounds of 2 seconds, time 5 closes two rounds and gives the third (5 - 4) / 2 =
        // 0.5.
        bool roundOver = progress >= 1 || time + kTimeMargin >= length * (m_completed + 1);
        if (!roundOver) {
            m_inner->update(static_cast<float>((time - length * m_completed) / length));
            return;
        }
        m_inner->update(1);
        // The inner update may have stopped this repeat.
        if (!m_target)
            return;
        m_inner->stop();
        if (++m_completed < m_times)
            m_inner->startWithTarget(m_target);
    }
}
