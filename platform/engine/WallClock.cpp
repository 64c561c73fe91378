// The installed wall clock and the system's.
#include "WallClock.h"

#include <sys/time.h>

namespace {
// Time is read through one replaceable pointer, with a static clock built on gettimeofday standing
// in while none is installed.
class SystemWallClock : public WallClock {
public:
    void now(long long& seconds, long long& microseconds) override
    {
        timeval time {};
        gettimeofday(&time, nullptr);
        seconds = time.tv_sec;
        microseconds = time.tv_usec;
    }
};

WallClock* g_installed = nullptr;
} // namespace

long long WallClock::wholeSeconds()
{
    long long seconds = 0;
    long long microseconds = 0;
    now(seconds, microseconds);
    // A clock may give a full second or more in microseconds: 5 and 2,500,000 make 7.
    return seconds + microseconds / 1000000;
}

WallClock* WallClock::current()
{
    static SystemWallClock system;
    return g_installed ? g_installed : &system;
}

void WallClock::install(WallClock* clock) { g_installed = clock; }
