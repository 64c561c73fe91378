// A wall clock that stands still until a test moves it; installs itself for its lifetime.
#pragma once

#include "WallClock.h"

// Answers the same time from every now() until set() or advance() changes it. The destructor
// installs null and not an earlier clock, so keep one instance alive at a time.
class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(long long seconds = 1700000000, long long microseconds = 0)
        : m_seconds(seconds), m_microseconds(microseconds)
    {
        install(this);
    }
    ~ManualWallClock() override { install(nullptr); }
    ManualWallClock(const ManualWallClock&) = delete;
    ManualWallClock& operator=(const ManualWallClock&) = delete;

    void now(long long& seconds, long long& microseconds) override
    {
        seconds = m_seconds;
        microseconds = m_microseconds;
    }
    // With one argument the microseconds go back to 0.
    void set(long long seconds, long long microseconds = 0)
    {
        m_seconds = seconds;
        m_microseconds = microseconds;
    }
    // Keeps the microseconds; a negative value moves the clock back.
    void advance(long long seconds) { m_seconds += seconds; }

private:
    long long m_seconds;
    long long m_microseconds;
};
