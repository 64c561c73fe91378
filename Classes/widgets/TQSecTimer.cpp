// The second timer.
#include "TQSecTimer.h"

#include "TQDigitNode.h"

#include <limits>
#include <string>

using TQEngine::TQNode;

namespace {
// Gathers frame time into whole seconds and redraws the digits from the remaining count. start
// schedules updateTime on each frame, resume does so once a second, and pause only unschedules it,
// so the count and the gathered fraction survive.
const Color4B kWhite(255, 255, 255, 255);
// Frame times are floats; a second met within a microsecond counts as met, as the scheduler counts intervals.
constexpr float kTimeMargin = 1e-6f;

ScheduleSelector step() { return scheduleSelector(&TQSecTimer::updateTime); }
} // namespace

TQSecTimer* TQSecTimer::timerWithSec(int seconds, int type)
{
    auto* timer = new TQSecTimer();
    timer->autorelease();
    return timer->initWithSec(seconds, type) ? timer : nullptr;
}

bool TQSecTimer::initWithSec(int seconds, int type)
{
    if (!TQNode::init())
        return false;
    m_startSeconds = seconds;
    m_digits = TQDigitNode::digitWithNumer(std::to_string(seconds).c_str(), type, kWhite);
    if (!m_digits)
        return false;
    setContentSize(m_digits->getContentSize());
    addChild(m_digits);
    m_digitType = static_cast<EnumDigitType>(type);
    return true;
}

void TQSecTimer::start()
{
    m_count = m_startSeconds;
    unschedule(step());
    schedule(step());
}

void TQSecTimer::pause() { unschedule(step()); }

void TQSecTimer::resume() { schedule(step(), 1); }

void TQSecTimer::setTimerOutSelector(EngineObject* target, NodeCallbackSelector selector)
{
    m_timeOut.setCallback(target, selector);
}

void TQSecTimer::updateTime(float elapsed)
{
    m_accumulated += elapsed;
    if (m_accumulated + kTimeMargin >= 1) {
        // Subtracting keeps the remainder: a frame of 2.5 seconds makes one step and leaves 1.5,
        // so the next call steps again.
        m_accumulated -= 1;
        // Decided before the decrement: a start of 3 shows 3, 2, 1 and ends on the third second. A
        // start of 0 or less ends on the first.
        const bool last = m_count <= 1;
        if (m_count > std::numeric_limits<int>::min())
            --m_count;
        if (last) {
            unschedule(step());
            m_timeOut.fire(this);
            removeFromParentAndCleanup(true);
            return;
        }
    }
    m_digits->setNumerType(std::to_string(m_count).c_str(), m_digitType, kWhite);
    setContentSize(m_digits->getContentSize());
}
