// Typed item codes becoming picture markup: only a plainly written code converts, and exactly its bytes.
#include "ChatController.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* text;
    const char* expected;
};

class ParseEditTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseEditTextTest, ConvertsPlainCodesAndCopiesEverythingElse)
{
    const Case& c = GetParam();
    EXPECT_EQ(ChatController::parseEditText("*12", c.text).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ParseEditTextTest,
    ::testing::Values(
        // An item and a pet, the colour code after each.
        Case{"*12xa12,34)y", "*12x#(3,12,34)*12y"}, Case{"b5,1)", "#(2,5,1)*12"},
        // No code: a zero, no first number, no ")", a ")" further on.
        Case{"a0,5)", "a0,5)"}, Case{"a5,0)", "a5,0)"}, Case{"a,5)", "a,5)"}, Case{"a5,6", "a5,6"},
        Case{"a5,6 x)", "a5,6 x)"}, Case{"a5,6x)z", "a5,6x)z"},
        // A leading zero, a blank, a sign: copied whole, no byte eaten.
        Case{"a012,34)", "a012,34)"}, Case{"a12,034)", "a12,034)"}, Case{"a 5,6)", "a 5,6)"},
        Case{"a5, 6)", "a5, 6)"}, Case{"a+5,6)", "a+5,6)"}, Case{"a-5,6)", "a-5,6)"},
        // Two codes; a letter right before a code; a text ending in a letter; plain words.
        Case{"a1,2)b3,4)", "#(3,1,2)*12#(2,3,4)*12"}, Case{"ba5,1)", "b#(3,5,1)*12"},
        Case{"bab12,7))", "ba#(2,12,7)*12)"}, Case{"a", "a"}, Case{"xyzb", "xyzb"}, Case{"banana", "banana"},
        Case{"", ""},
        // The int range: the largest number converts, one more does not.
        Case{"a2147483647,1)", "#(3,2147483647,1)*12"}, Case{"a1,2147483648)", "a1,2147483648)"},
        Case{"a99999999999999999999,1)", "a99999999999999999999,1)"}));

TEST(ParseEditText, PutsTheGivenColourCodeAfterEachCodeAndTakesANullText)
{
    EXPECT_EQ(ChatController::parseEditText("*05", "a1,1)a2,2)").toStdString(), "#(3,1,1)*05#(3,2,2)*05");
    EXPECT_EQ(ChatController::parseEditText("", "a1,1)").toStdString(), "#(3,1,1)");
    EXPECT_EQ(ChatController::parseEditText("*05", nullptr).toStdString(), "");
}

} // namespace
