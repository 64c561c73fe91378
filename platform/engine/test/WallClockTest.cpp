// The wall clock: the system's agrees with the time of day, an installed one replaces it until taken out, and
// whole seconds truncate the microseconds.
#include "ManualWallClock.h"
#include "WallClock.h"

#include <gtest/gtest.h>

#include <sys/time.h>

TEST(WallClockTest, TheSystemClockIsTheTimeOfDay)
{
    timeval before {};
    gettimeofday(&before, nullptr);
    long long seconds = 0;
    long long microseconds = -1;
    WallClock::current()->now(seconds, microseconds);
    timeval after {};
    gettimeofday(&after, nullptr);
    EXPECT_GE(seconds * 1000000 + microseconds, before.tv_sec * 1000000LL + before.tv_usec);
    EXPECT_LE(seconds * 1000000 + microseconds, after.tv_sec * 1000000LL + after.tv_usec);
    EXPECT_GE(microseconds, 0);
    EXPECT_LT(microseconds, 1000000);
}

TEST(WallClockTest, AnInstalledClockReplacesTheSystemsUntilItGoes)
{
    WallClock* system = WallClock::current();
    {
        ManualWallClock clock(100, 999999);
        EXPECT_EQ(&clock, WallClock::current());
        EXPECT_EQ(100, WallClock::current()->wholeSeconds());
        clock.set(100, 1000000);
        EXPECT_EQ(101, clock.wholeSeconds());
        clock.advance(60);
        EXPECT_EQ(161, clock.wholeSeconds());
    }
    EXPECT_EQ(system, WallClock::current());
}
