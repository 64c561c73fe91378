// Where the engine reads the time of day: one installed clock, which tests replace so that what counts against
// the wall clock (the countdown labels) runs without waiting for real time.
#pragma once

class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds and microseconds since the epoch, as the system's time of day gives them.
    virtual void now(long long& seconds, long long& microseconds) = 0;
    // The time in whole seconds: seconds + microseconds / 1,000,000, truncated toward zero.
    long long wholeSeconds();

    // The installed clock, else the system's.
    static WallClock* current();
    // Not owned: whoever installs a clock takes it out (null) before it goes.
    static void install(WallClock* clock);
};
