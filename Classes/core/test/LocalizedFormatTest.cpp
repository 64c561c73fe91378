// Hostile and ordinary localised formats: only the conversions the caller allows are filled, the rest shows.
#include "LocalizedFormat.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace {

using Argument = LocalizedFormat::Argument;

// A pattern and the exact text that must be shown for it. The name also becomes part of the test's
// name.
struct FormatCase {
    const char* name;
    std::string pattern;
    std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

// The caller of these expects one integer, then one text, and at most 63 bytes.
const FormatCase kIntegerThenText[] = {
    {"both filled", "Version %d: %s", "Version 7: road"},
    {"plain text", "no conversions", "no conversions"},
    {"percent sign", "%d%%", "7%"},
    {"write-back conversion shown", "%n", "%n"},
    {"text before the integer", "%s%d", "%s7"},
    {"more integers than allowed", "%d%d%d", "7%d%d"},
    {"length modifier shown, the text still waits", "%ld and %s", "%ld and %s"},
    {"precision shown", "%.3d", "%.3d"},
    {"three-digit width shown", "%999d", "%999d"},
    {"flags and width filled", "[%05d|%-6s]", "[00007|road  ]"},
    {"hex conversion shown", "%x %d", "%x 7"},
    {"lone percent at the end", "100%", "100%"},
    {"unsigned of the integer", "%u", "7"},
};

class IntegerThenTextFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(IntegerThenTextFormat, FillsOnlyAllowedConversions)
{
    // Arguments are used strictly in order, and a conversion that does not fit the waiting one is
    // shown as written without using it up. In "%s%d" the integer is waiting, so %s stays and %d
    // becomes 7. In "%d%d%d" the text waits after the first, so the other two stay. In "%ld and
    // %s" the integer is never used, so the text never gets its turn.
    const std::vector<Argument> arguments{Argument::integer(7), Argument::text("road")};
    EXPECT_EQ(LocalizedFormat::format(GetParam().pattern, arguments, 63), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerThenTextFormat, testing::ValuesIn(kIntegerThenText),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "both filled" becomes both_filled. Two case names must
                             // therefore differ in more than their punctuation. The cast is needed
                             // because isalnum() is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(LocalizedFormat, TextArgumentIsNotReadAsAFormat)
{
    const std::vector<Argument> arguments{Argument::text("%s%n%d")};
    // The filled-in text is not scanned again, so its %n and %d stay plain characters. The second
    // %s of the pattern finds no argument left and is shown.
    EXPECT_EQ(LocalizedFormat::format("<%s> %s", arguments, 63), "<%s%n%d> %s");
}

TEST(LocalizedFormat, CutNeverSplitsACharacter)
{
    // 20 three-byte characters: 60 bytes, then "ab" and one more character crossing byte 63.
    std::string pattern;
    for (int i = 0; i < 20; ++i)
        pattern += "\xE6\x9B\xB4";
    pattern += "ab\xE6\x96\xB0 tail %d";
    const std::string shown = LocalizedFormat::format(pattern, {Argument::integer(1)}, 63);
    // The character after "ab" would take bytes 63 to 65. Only one of them fits, so it is left out
    // whole and the result is one byte under the limit.
    EXPECT_EQ(shown.size(), 62u);
    EXPECT_EQ(shown.substr(60), "ab");
}

TEST(LocalizedFormat, LongFilledTextIsCutToTheLimit)
{
    // The limit counts the finished text and not the pattern, which is only two bytes long here.
    const std::string shown =
        LocalizedFormat::format("%s", {Argument::text(std::string(500, 'x'))}, 63);
    EXPECT_EQ(shown, std::string(63, 'x'));
    // A limit of zero is allowed and leaves nothing.
    EXPECT_EQ(LocalizedFormat::format("abc", {}, 0), "");
}

TEST(LocalizedFormat, ExtremeIntegersFit)
{
    // The value is written as a subtraction because 9223372036854775808 does not fit a long long
    // before the minus is applied. A plain %d must still show all 64 bits.
    EXPECT_EQ(LocalizedFormat::format("%d", {Argument::integer(-9223372036854775807LL - 1)}, 63),
              "-9223372036854775808");
}

} // namespace
