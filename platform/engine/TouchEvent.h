// The event that comes with every touch callback: its phase and every touch it carries, as dispatched.
#pragma once

#include "TouchSet.h"

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchEvent {
public:
    TouchEvent(TouchPhase phase, const TouchSet& touches) : m_phase(phase), m_touches(touches) {}
    TouchPhase getPhase() const { return m_phase; }
    // All the event's touches, whatever the delegates took from their shared set.
    const TouchSet& getAllTouches() const { return m_touches; }

private:
    TouchPhase m_phase;
    const TouchSet& m_touches;
};
