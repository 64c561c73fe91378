// The one float-to-integer conversion: NaN, infinities and the edges of every integer type it serves.
#include "SaturatingCast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The edges of one integer type met from double and from float: truncation toward zero just inside each
// end, the ends themselves, and clamping just past them and at infinity.
template <class Int>
void expectEdges()
{
    using Limits = std::numeric_limits<Int>;
    const double lowest = static_cast<double>(Limits::lowest());
    const double highest = static_cast<double>(Limits::max());
    const double inf = std::numeric_limits<double>::infinity();

    EXPECT_EQ(saturatingCast<Int>(std::nan("")), Int(0));
    EXPECT_EQ(saturatingCast<Int>(std::nanf("")), Int(0));
    EXPECT_EQ(saturatingCast<Int>(inf), Limits::max());
    EXPECT_EQ(saturatingCast<Int>(-inf), Limits::lowest());
    EXPECT_EQ(saturatingCast<Int>(static_cast<float>(inf)), Limits::max());
    EXPECT_EQ(saturatingCast<Int>(static_cast<float>(-inf)), Limits::lowest());

    EXPECT_EQ(saturatingCast<Int>(highest), Limits::max());
    EXPECT_EQ(saturatingCast<Int>(highest + 1), Limits::max());
    EXPECT_EQ(saturatingCast<Int>(highest * 4), Limits::max());
    EXPECT_EQ(saturatingCast<Int>(lowest), Limits::lowest());
    EXPECT_EQ(saturatingCast<Int>(lowest - 1), Limits::lowest());
    EXPECT_EQ(saturatingCast<Int>(lowest * 4 - 1), Limits::lowest());
    EXPECT_EQ(saturatingCast<Int>(0.9), Int(0));
    EXPECT_EQ(saturatingCast<Int>(-0.9), Int(0));
    EXPECT_EQ(saturatingCast<Int>(7.99f), Int(7));
    if constexpr (sizeof(Int) < sizeof(std::int64_t)) {
        // Exact in a double: the halves around each end truncate inward.
        EXPECT_EQ(saturatingCast<Int>(highest + 0.5), Limits::max());
        EXPECT_EQ(saturatingCast<Int>(highest - 0.5), static_cast<Int>(Limits::max() - 1));
        if (Limits::is_signed) {
            EXPECT_EQ(saturatingCast<Int>(lowest + 0.5), static_cast<Int>(Limits::lowest() + 1));
            EXPECT_EQ(saturatingCast<Int>(lowest - 0.5), Limits::lowest());
            EXPECT_EQ(saturatingCast<Int>(-12.7), Int(-12));
        }
    }
}

template <class Int>
class SaturatingCastEdges : public ::testing::Test {};

// The script arguments, the table cells, the font sizes and the widgets' pixel counts.
using Served = ::testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned int, std::int64_t,
                                std::uint64_t>;
TYPED_TEST_SUITE(SaturatingCastEdges, Served);

TYPED_TEST(SaturatingCastEdges, TruncatesInsideAndHoldsToTheRange) { expectEdges<TypeParam>(); }

TEST(SaturatingCastTest, FloatNeighboursOfTheIntEnds)
{
    // INT_MAX is no float: the float below 2^31 is the largest that converts, 2^31 itself clamps.
    EXPECT_EQ(saturatingCast<int>(2147483520.0f), 2147483520);
    EXPECT_EQ(saturatingCast<int>(2147483648.0f), std::numeric_limits<int>::max());
    EXPECT_EQ(saturatingCast<int>(-2147483648.0f), std::numeric_limits<int>::min());
    EXPECT_EQ(saturatingCast<int>(-2147483904.0f), std::numeric_limits<int>::min());
    // The largest doubles below 2^63 and 2^64 still convert exactly.
    EXPECT_EQ(saturatingCast<std::int64_t>(9223372036854774784.0), INT64_C(9223372036854774784));
    EXPECT_EQ(saturatingCast<std::uint64_t>(18446744073709549568.0), UINT64_C(18446744073709549568));
    EXPECT_EQ(saturatingCast<std::int64_t>(9223372036854775808.0), std::numeric_limits<std::int64_t>::max());
}

} // namespace
