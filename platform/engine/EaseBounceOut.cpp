// The bounce ease.
#include "EaseBounceOut.h"

#include "Autoreleased.h"
#include "EngineLog.h"

// Plays another interval action with its progress reshaped: the wrapper takes over the inner
// action's duration, starts and stops it together with itself, and holds one reference to it for
// its whole life.
EaseBounceOut* EaseBounceOut::create(ActionInterval* inner)
{
    if (!inner) {
        EngineLog::log("actions: an ease needs an action");
        return nullptr;
    }
    return autoreleased(new EaseBounceOut(inner));
}

// The base reads the duration before the body runs, so inner must not be null; create checks that.
EaseBounceOut::EaseBounceOut(ActionInterval* inner) : ActionInterval(inner->getDuration()), m_inner(inner)
{
    m_inner->retain();
}

EaseBounceOut::~EaseBounceOut() { m_inner->release(); }

void EaseBounceOut::startWithTarget(SceneNode* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseBounceOut::stop()
{
    m_inner->stop();
    ActionInterval::stop();
}

void EaseBounceOut::update(float progress) { m_inner->update(bounce(progress)); }

// Four parabolas of equal curvature meet at 1, each dipping less than the one before. For 0.5 the
// second applies: t becomes about -0.045 and the result is 0.765625.
float EaseBounceOut::bounce(float t)
{
    if (t >= 1)
        return 1;
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
