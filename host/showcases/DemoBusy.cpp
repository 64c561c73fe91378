// The busy overlay of the demo.
#include "DemoBusy.h"

#include "TQActivityIndicator.h"
#include "TQAnimation.h"
#include "TQLabel.h"

#include <cstdio>

using namespace TQEngine;

namespace {
// When the overlay shows (after the demo's click and drag) and for how long, in seconds.
constexpr float kShowAt = 70.0f / 60;
constexpr float kShowFor = 1.0f;
const char* const kText = "Waiting for the server";

// Scheduling and unscheduling must name the same selector, so both take it from here.
ScheduleSelector showStep() { return scheduleSelector(&DemoBusy::showBusy); }
} // namespace

DemoBusy* DemoBusy::create() { return autoreleasedAfterInit(new DemoBusy()); }

DemoBusy::~DemoBusy() { engineSafeRelease(m_busy); }

bool DemoBusy::init()
{
    if (!TQNode::init())
        return false;
    auto* busy = new TQActivityIndicator();
    // A failed indicator is released and m_busy stays null, yet init succeeds: no timer is set,
    // and summary() reports the overlay as left out.
    if (!busy->init()) {
        busy->release();
        return true;
    }
    m_busy = busy;
    schedule(showStep(), kShowAt);
    return true;
}

void DemoBusy::showBusy(float)
{
    // The timer would repeat every kShowAt seconds; removing it on its first call makes the
    // overlay show once.
    unschedule(showStep());
    m_busy->showWithText(kText, kShowFor);
}

std::string DemoBusy::summary() const
{
    if (!m_busy)
        return "left out";
    char line[160];
    const TQLabel* label = m_busy->getLabel();
    // Having a parent is what counts as showing, for the overlay and for its label; a detached
    // label prints as empty text.
    std::snprintf(line, sizeof line, "%s, text \"%s\", spinner on frame %u", m_busy->getParent() ? "showing" : "hidden",
                  label && label->getParent() ? label->getText() : "",
                  m_busy->getAnimation()->getCurrentFrameIndex());
    return line;
}
