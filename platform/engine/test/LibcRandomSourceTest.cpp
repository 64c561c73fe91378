// The C library's sequence after srand, reproduced on every machine.
#include "LibcRandomSource.h"
#include "SeededRandomSource.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Holds LibcRandomSource to literal numbers and to the platform's own rand, then checks the ranges
// it shares with SeededRandomSource. The literals pin the sequence by themselves, while the
// comparison needs a platform whose rand uses the same generator.
TEST(LibcRandomSource, SeedOneGivesTheLibrarysFirstNumbers)
{
    LibcRandomSource random(1);
    for (int expected : {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335})
        EXPECT_EQ(random.nextInt(), expected);
}

TEST(LibcRandomSource, FollowsThisPlatformsRandForEverySeed)
{
    // Seed 0 counts as 1; the largest seed wraps through the signed step of the seeding generator.
    for (unsigned int seed : {0u, 1u, 2u, 7u, 127773u, 2147483647u, 2147483648u, 4294967295u}) {
        LibcRandomSource random(seed);
        // rand keeps one state for the whole process, so it is seeded again for each seed and both
        // sides are drawn in step.
        std::srand(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(random.nextInt(), std::rand()) << "seed " << seed << ", number " << i;
    }
}

TEST(LibcRandomSource, SeedingAgainRestartsTheSequence)
{
    LibcRandomSource random(5);
    int first = random.nextInt();
    random.nextInt();
    random.seed(5);
    EXPECT_EQ(random.nextInt(), first);
}

TEST(RandomSourceNumbers, UnitsStayBelowOneAndIntsInTheRandRange)
{
    LibcRandomSource libc(3);
    SeededRandomSource seeded(3);
    for (RandomSource* source : {static_cast<RandomSource*>(&libc), static_cast<RandomSource*>(&seeded)}) {
        for (int i = 0; i < 10000; ++i) {
            float unit = source->nextUnit();
            ASSERT_GE(unit, 0.0f);
            // The bound is strict because 2147483647 becomes 2147483648 as a float, so a plain
            // division by 2^31 could give exactly 1.
            ASSERT_LT(unit, 1.0f);
            ASSERT_GE(source->nextInt(), 0);
        }
    }
}
} // namespace
