// The time label.
#include "TQTimeNode.h"

#include "Global.h"
#include "HeldReference.h"
#include "UiMetrics.h"
#include "WallClock.h"

#include <string>

using TQEngine::TQLabel;
using TQEngine::TQNode;

// Counts seconds down as text. setTime stores the duration and the clock's whole seconds and
// schedules updateTime once a second; a tick works out the rest from the clock anew, so late ticks
// add no drift. showTime splits the rest by format, and showUnits joins the units into the label's
// text. At 0 the tick unschedules itself, then runs m_out's callback and its handler.
TQ_RUNTIME_CLASS_RECORD(TQTimeNode, TQNode);

namespace {
constexpr int kDefaultFontSize = 15;

ScheduleSelector countdownStep() { return scheduleSelector(&TQTimeNode::updateTime); }
} // namespace

TQTimeNode* TQTimeNode::time(TimeType format, bool isShort, float fontSize)
{
    auto* node = new TQTimeNode();
    node->autorelease();
    return node->init(format, isShort, fontSize) ? node : nullptr;
}

bool TQTimeNode::init(TimeType format, bool isShort, float fontSize)
{
    const bool initialised = TQNode::init();
    m_format = format;
    m_short = isShort;
    setFont(kDefaultFontName, fontSize == 0 ? static_cast<float>(Global::fontSizeMake(kDefaultFontSize)) : fontSize);
    return initialised;
}

void TQTimeNode::setTime(unsigned int seconds)
{
    m_duration = seconds;
    m_startTime = WallClock::current()->wholeSeconds();
    m_remaining = seconds;
    showTime(seconds);
    // A repeated setTime starts over with one schedule, and setTime(0) leaves none running.
    unschedule(countdownStep());
    if (seconds != 0)
        schedule(countdownStep(), 1);
}

void TQTimeNode::updateTime(float)
{
    if (m_duration == 0)
        return;
    // A clock set back counts as no time gone, so the label never shows more than it was given.
    long long elapsed = WallClock::current()->wholeSeconds() - m_startTime;
    if (elapsed < 0)
        elapsed = 0;
    m_remaining = elapsed > m_duration ? 0 : static_cast<unsigned int>(m_duration - elapsed);
    if (m_remaining == 0) {
        // The listeners may let go of the label, which showTime below still needs. Unscheduling
        // comes before them, so a setTime made by a listener keeps its new schedule, and its new
        // m_remaining is what shows.
        HeldReference hold(this);
        unschedule(countdownStep());
        m_out.runCallback(this);
        m_out.call();
    }
    showTime(m_remaining);
}

void TQTimeNode::setOutSelector(EngineObject* target, NodeCallbackSelector selector)
{
    m_out.setCallback(target, selector);
}

void TQTimeNode::showTime(unsigned int seconds)
{
    switch (m_format) {
    case TimeType_S: sTime(seconds); break;
    case TimeType_M_S: msTime(seconds); break;
    case TimeType_H_M_S: hmsTime(seconds); break;
    case TimeType_D_H_M_S: dhmsTime(seconds); break;
    default: break;
    }
}

void TQTimeNode::sTime(unsigned int seconds) { showUnits(&seconds, 1); }

void TQTimeNode::msTime(unsigned int seconds)
{
    // Minutes wrap at 60 and hours are dropped: 3725 shows as 2:5.
    const unsigned int units[] = {seconds / 60 % 60, seconds % 60};
    showUnits(units, 2);
}

void TQTimeNode::hmsTime(unsigned int seconds)
{
    const unsigned int units[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    showUnits(units, 3);
}

void TQTimeNode::dhmsTime(unsigned int seconds)
{
    const unsigned int units[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    showUnits(units, 4);
}

void TQTimeNode::showUnits(const unsigned int* units, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(units[i]);
        if (i + 1 == count)
            break;
        text += ':';
        // The colon is already added here: short, the units 0, 5, 30 give "0:5:".
        if (m_short && units[i] != 0)
            break;
    }
    setText(text.c_str());
}
