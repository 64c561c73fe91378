// Cell conversions at their edges: integers, scales, sounds, pay amounts, guarded scales and number casts.
#include "DecimalCommaLocale.h"
#include "TableCell.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Feeds literal cells to the TableCell conversions and compares exact results, with no files or
// store involved. An integer case holds a text, its 64-bit value and the int, pay and sound
// results, which all derive from the low 32 bits. Int reads those bits as signed, pay as unsigned,
// and sound is the pay value as a float. The later tests cover scales, the locale, truncation,
// sound ids and composite keys.
struct IntegerCase {
    const char* text;
    std::int64_t integer;
    int column;
    std::int64_t pay;
    float sound;
};

const IntegerCase kIntegerCases[] = {
    {"42", 42, 42, 42, 42.0f},
    {" \t\n\v\f\r42abc", 42, 42, 42, 42.0f},
    {"abc", 0, 0, 0, 0.0f},
    {"", 0, 0, 0, 0.0f},
    {"-7", -7, -7, 4294967289LL, 4294967289.0f},
    {"+9", 9, 9, 9, 9.0f},
    {"- 9", 0, 0, 0, 0.0f},
    {"--9", 0, 0, 0, 0.0f},
    {"0x1F", 0, 0, 0, 0.0f},
    {"12.9", 12, 12, 12, 12.0f},
    {"-1", -1, -1, 4294967295LL, 4294967296.0f},
    {"700", 700, 700, 700, 700.0f},
    {"600", 600, 600, 600, 600.0f},
    {"2147483647", 2147483647, 2147483647, 2147483647, 2147483648.0f},
    {"2147483648", 2147483648LL, std::numeric_limits<int>::min(), 2147483648LL, 2147483648.0f},
    {"4294967295", 4294967295LL, -1, 4294967295LL, 4294967296.0f},
    {"4294967296", 4294967296LL, 0, 0, 0.0f},
    {"4294967297", 4294967297LL, 1, 1, 1.0f},
    {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), -1, 4294967295LL, 4294967296.0f},
    // Saturation happens before the low 32 bits are kept: the 64-bit ends have low words -1 and 0.
    {"9223372036854775808", std::numeric_limits<std::int64_t>::max(), -1, 4294967295LL, 4294967296.0f},
    {"99999999999999999999999999", std::numeric_limits<std::int64_t>::max(), -1, 4294967295LL, 4294967296.0f},
    {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 0, 0, 0.0f},
    {"-99999999999999999999999999", std::numeric_limits<std::int64_t>::min(), 0, 0, 0.0f},
};

TEST(TableCellTest, IntegerKindsFollowTheIntegerRule)
{
    for (const IntegerCase& c : kIntegerCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TableCell::integerValue(c.text), c.integer);
        // "2147483648" fits 64 bits but wraps to the lowest int, and "4294967296" has a low word
        // of 0. "-1" gives 4294967295 as pay, which a float can only hold as 4294967296.
        EXPECT_EQ(TableCell::toInt(c.text), c.column);
        EXPECT_EQ(TableCell::toPay(c.text), c.pay);
        EXPECT_EQ(TableCell::toSound(c.text), c.sound);
    }
    EXPECT_EQ(TableCell::toInt(nullptr), 0);
}

TEST(TableCellTest, GuardedScaleReplacesValuesBelowOne)
{
    // The guard looks at the wrapped int: "4294967296" becomes 0 and so 100, "4294967297" becomes
    // 1 and stays. Whatever isn't positive, unreadable text included, gives 100.
    const struct { const char* text; int value; } cases[] = {
        {"0", 100}, {"-5", 100}, {"abc", 100}, {"", 100}, {"4294967296", 100}, {"1", 1}, {"80", 80},
        {"4294967297", 1}, {"2147483648", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TableCell::toGuardedScale(c.text), c.value);
    }
}

TEST(TableCellTest, ScaleReadsCNotationAndDefaultsToOne)
{
    // Only values above zero pass, which NaN doesn't. "1e-60" is too small for a float, turns into
    // 0 and gives 1, and "0,5" reads as 0 up to the comma. Overflow goes the other way: "1e60"
    // ends as infinity and is kept.
    const struct { const char* text; float value; } cases[] = {
        {"0.5", 0.5f}, {"1.5", 1.5f}, {" 2.5x", 2.5f}, {"+3", 3.0f}, {"1e-2", 0.01f}, {"0x1p-1", 0.5f},
        {"0", 1.0f}, {"-2", 1.0f}, {"abc", 1.0f}, {"", 1.0f}, {"nan", 1.0f}, {"-nan", 1.0f}, {"-inf", 1.0f},
        {"1e-60", 1.0f}, {"0,5", 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TableCell::toScale(c.text), c.value);
    }
    EXPECT_EQ(TableCell::toScale("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(TableCell::toScale("1e60"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(TableCell::toScale(nullptr), 1.0f);
}

TEST(TableCellTest, NumbersIgnoreTheProcessLocale)
{
    // A locale with a decimal comma must not change how "0.5" reads.
    DecimalCommaLocale comma;
    if (comma.name().empty())
        GTEST_SKIP() << comma.unavailable();
    ASSERT_NE(std::setlocale(LC_NUMERIC, comma.name().c_str()), nullptr);
    // Without this proof that the comma is in force, the checks below could pass in a plain locale
    // and show nothing.
    ASSERT_EQ(std::strtod("0,5", nullptr), 0.5) << "the process reads numbers with a decimal comma now";
    EXPECT_EQ(TableCell::toScale("0.5"), 0.5f);
    EXPECT_EQ(TableCell::toScale("0,5"), 1.0f);
    EXPECT_EQ(TableCell::toNumber("12.75"), 12.75);
}

TEST(TableCellTest, TruncationClampsAndMapsNanToZero)
{
    // Values outside the int range have to be clamped, since converting such a double to int is
    // undefined in C++.
    const struct { double value; int result; } cases[] = {
        {12.9, 12}, {-12.9, -12}, {0.0, 0}, {2147483647.9, 2147483647}, {1e20, 2147483647},
        {-2147483648.9, std::numeric_limits<int>::min()}, {-1e20, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TableCell::truncateToInt(c.value), c.result);
    }
}

TEST(TableCellTest, SoundOutsideTheIntRangeIsNoSound)
{
    EXPECT_EQ(TableCell::soundId(TableCell::toSound("700")), 700);
    EXPECT_EQ(TableCell::soundId(TableCell::toSound("-1")), 0);
    // The nearest float to 2147483647 is 2147483648, one past the int range, so it gives 0.
    // 2147483520 is the largest float below that limit and passes; the lowest int is itself a
    // float, and the next float down is refused.
    EXPECT_EQ(TableCell::soundId(TableCell::toSound("2147483647")), 0);
    EXPECT_EQ(TableCell::soundId(2147483520.0f), 2147483520);
    EXPECT_EQ(TableCell::soundId(-2147483648.0f), std::numeric_limits<int>::min());
    EXPECT_EQ(TableCell::soundId(-2147483904.0f), 0);
    EXPECT_EQ(TableCell::soundId(std::nanf("")), 0);
    EXPECT_EQ(TableCell::soundId(601.75f), 601);
}

TEST(TableCellTest, CompositeKeyWrapsIn32Bits)
{
    EXPECT_EQ(TableCell::compositeKey(12, 34), 12034);
    EXPECT_EQ(TableCell::compositeKey(2, 5), 2005);
    // The second part isn't limited to 999, so 7 and 1000 give the same key as 8 and 0. Past the
    // int range the sum wraps: 2147483 x 1000 + 648 lands on the lowest int.
    EXPECT_EQ(TableCell::compositeKey(7, 1000), 8000);
    EXPECT_EQ(TableCell::compositeKey(-1, 0), -1000);
    EXPECT_EQ(TableCell::compositeKey(2147483, 647), 2147483647);
    EXPECT_EQ(TableCell::compositeKey(2147483, 648), std::numeric_limits<int>::min());
    EXPECT_EQ(TableCell::compositeKey(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()),
              2147482647);
}

} // namespace
