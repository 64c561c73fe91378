// Endless repetition.
#include "RepeatForever.h"

#include "ActionInterval.h"
#include "Autoreleased.h"
#include "EngineLog.h"

// Runs one retained interval action over and over, with no end of its own. step passes frame time
// to the inner action and, once that is done, stops it and starts it again on the same target.
// stop ends the round in progress.
RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        EngineLog::log("actions: a repeat needs an action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* action) : m_inner(action) { m_inner->retain(); }

RepeatForever::~RepeatForever() { m_inner->release(); }

void RepeatForever::startWithTarget(SceneNode* target)
{
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    m_inner->step(dt);
    // The inner step may have stopped this action, leaving no target to restart on.
    if (!m_target || !m_inner->isDone())
        return;
    // The time past the end of a round starts the next one, so the rounds keep their pace.
    double overflow = m_inner->getElapsed() - m_inner->getDuration();
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    // With a round of 1 second and 1.25 elapsed, the new round begins 0.25 in.
    if (overflow > ActionInterval::kTimeMargin && m_inner->getDuration() > 0)
        m_inner->step(static_cast<float>(overflow));
}
