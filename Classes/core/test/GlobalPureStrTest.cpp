// The plain form of a marked-up text's longest line, by which chat lines are measured.
#include "Global.h"

#include "PoolDrainingTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GlobalPureStr : PoolDrainingTest {};

TEST_F(GlobalPureStr, TheLongestLineWithoutColourCodesAndGroupsAndTheGroupsCounted)
{
    struct Case {
        const char* text;
        std::string plain;
        int groups;
    };
    const Case cases[] = {
        {"", "", 0},
        {"plain", "plain", 0},
        {"*05ab_abcd#(1,2,3)e", "abcd#e", 1},
        {"abc_def", "abc", 0},
        {"a_bcd", "bcd", 0},
        {"ab_", "ab", 0},
        {"_ab", "ab", 0},
        // A "_" ends the line inside a group too; the group still closes at its ")".
        {"#(1_2)", "#", 1},
        {"xy#(1_2)z", "xy#", 1},
        {"#(1)#(22)", "##", 2},
        {"##(a)b", "##b", 1},
        {"#x", "#x", 0},
        {"#(ab", "#", 0},
        {"a)b", "a)b", 0},
        // A colour code inside a group or after "#" is left out and keeps the mode.
        {"#(a*b)c)d", "#d", 1},
        {"#*01(x)y", "#y", 1},
        // Never past the end.
        {"ab*0", "ab", 0},
        {"ab*", "ab", 0},
        // Characters are copied whole and lines compared in bytes.
        {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85_abcdefg", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 0},
        {"\xE2\x82\xAC_abc", "\xE2\x82\xAC", 0},
        {"a\xE2\x82", "a\xE2\x82", 0},
        // A three-byte character whose lead byte stands before "_" takes the "_" with it.
        {"\xE2_b_cd", "\xE2_b", 0},
        {"\x80\xFF", "\x80\xFF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int groups = 0;
        EXPECT_EQ(std::string(Global::getPureStr(c.text, &groups)), c.plain);
        EXPECT_EQ(groups, c.groups);
    }
}

TEST_F(GlobalPureStr, TheCounterGrowsFromWhereItStoodAndANullCounterOrTextIsSafe)
{
    int groups = 5;
    EXPECT_STREQ(Global::getPureStr("#(1)a#(2)", &groups), "#a#");
    EXPECT_EQ(groups, 7);
    EXPECT_STREQ(Global::getPureStr("#(1)a#(2)", nullptr), "#a#");
    EXPECT_STREQ(Global::getPureStr(nullptr, &groups), "");
    EXPECT_EQ(groups, 7);
}

TEST_F(GlobalPureStr, EachAnswerStaysValidUntilThePoolDrains)
{
    const char* first = Global::getPureStr("first", nullptr);
    const char* second = Global::getPureStr("second", nullptr);
    EXPECT_STREQ(first, "first");
    EXPECT_STREQ(second, "second");
}

} // namespace
