// The tests' Director: run-until stops at the first frame its condition holds, fails a stall naming what it
// waited for and the simulated time, and calls the before-frame hook ahead of every frame.
#include "Director.h"
#include "HeadlessDirector.h"
#include "Scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
unsigned long long frames() { return Director::sharedDirector()->getFrameCount(); }
} // namespace

TEST(HeadlessDirectorRunUntil, StopsAtTheFirstFrameTheConditionHolds)
{
    HeadlessDirector director;
    director.runScene();
    const unsigned long long start = frames();
    EXPECT_TRUE(director.runUntil([&] { return frames() - start >= 7; }, "seven frames"));
    EXPECT_EQ(start + 7, frames());
    // A condition that holds already costs no frame.
    EXPECT_TRUE(director.runUntil([] { return true; }, "nothing"));
    EXPECT_EQ(start + 7, frames());
}

TEST(HeadlessDirectorRunUntil, AStallFailsNamingTheConditionAndTheSimulatedTime)
{
    HeadlessDirector director;
    director.runScene();
    ::testing::TestPartResultArray results;
    bool held = true;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        held = director.runUntil([] { return false; }, "the end of the act", 2);
    }
    EXPECT_FALSE(held);
    ASSERT_EQ(1, results.size());
    EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed());
    // One frame of runScene, then the 120 frames of the two seconds.
    EXPECT_THAT(results.GetTestPartResult(0).message(),
                ::testing::AllOf(::testing::HasSubstr("the end of the act"), ::testing::HasSubstr("after 2 s"),
                                 ::testing::HasSubstr("simulated time is 2.017 s (frame 121)")));
    EXPECT_EQ(121u, frames());
}

TEST(HeadlessDirectorRunUntil, TheLimitIsInSimulatedSecondsWhateverTheTimeScale)
{
    HeadlessDirector director;
    director.runScene();
    Scheduler::sharedScheduler()->setTimeScale(4);
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        director.runUntil([] { return false; }, "never", 0.5f);
    }
    EXPECT_EQ(1, results.size());
    EXPECT_EQ(31u, frames());
}

TEST(HeadlessDirectorRunUntil, TheBeforeFrameHookRunsAheadOfEveryFrame)
{
    HeadlessDirector director;
    std::vector<unsigned long long> seen;
    director.setBeforeFrame([&] { seen.push_back(frames()); });
    director.runScene();
    director.step(2);
    director.runUntil([&] { return seen.size() == 5; }, "five hooks");
    EXPECT_EQ((std::vector<unsigned long long>{0, 1, 2, 3, 4}), seen);
    director.setBeforeFrame({});
    director.step();
    EXPECT_EQ(5u, seen.size());
}
