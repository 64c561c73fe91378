// The string's operations on bytes, as one table, and its life as a retained object.
#include "AutoreleasePool.h"
#include "ParamName.h"
#include "TQString.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {
// Joins the pieces of a split into one comparable text, "[a][][b]", in which empty pieces stay
// visible. The map is walked in key order, so the keys must run 0, 1, 2 without a gap: keys 0 and
// 2 give "<numbering broken>". An empty map gives an empty text.
std::string pieces(const std::map<int, TQString>& map)
{
    std::string out;
    int expected = 0;
    for (const auto& entry : map) {
        if (entry.first != expected++)
            return "<numbering broken>";
        out += "[" + entry.second.toStdString() + "]";
    }
    return out;
}

std::string text(const TQString& s) { return s.toStdString(); }

// One row of the table. Results of every kind, numbers included, are turned into text so that a
// single comparison serves all rows.
struct Case {
    const char* name;
    // A function and not a value, so that the string operation runs inside its own test and not
    // while the table is being built.
    std::function<std::string()> run;
    std::string expected;
};
// gtest finds this overload by the argument's type and prints the name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"find first match", [] { return std::to_string(TQString("a.b.c").find(".")); }, "1"},
    {"find from start", [] { return std::to_string(TQString("a.b.c").find(".", 2)); }, "3"},
    {"find miss", [] { return std::to_string(TQString("abc").find("x")); }, "-1"},
    {"find past end", [] { return std::to_string(TQString("abc").find("a", 9)); }, "-1"},
    {"find negative start", [] { return std::to_string(TQString("abc").find("a", -2)); }, "-1"},
    {"find null", [] { return std::to_string(TQString("abc").find(nullptr)); }, "-1"},
    {"findNoCase", [] { return std::to_string(TQString("Lang=EN-us").findNoCase("en")); }, "5"},
    {"findNoCase miss", [] { return std::to_string(TQString("fr").findNoCase("en")); }, "-1"},
    {"substr middle", [] { return text(TQString("abcdef").substr(1, 3)); }, "bcd"},
    {"substr count -1", [] { return text(TQString("abcdef").substr(2, -1)); }, "cdef"},
    {"substr count beyond", [] { return text(TQString("abcdef").substr(4, 100)); }, "ef"},
    {"substr position beyond", [] { return text(TQString("abc").substr(3, 1)); }, ""},
    {"substr negative position", [] { return text(TQString("abc").substr(-1, 2)); }, ""},
    {"split", [] { return pieces(TQString("1-22-333").split("-")); }, "[1][22][333]"},
    {"split keeps empty pieces", [] { return pieces(TQString("-a--b-").split("-")); }, "[][a][][b][]"},
    {"split skips empty pieces", [] { return pieces(TQString("-a--b-").split("-", true)); }, "[a][b]"},
    {"split long separator", [] { return pieces(TQString("a::b").split("::")); }, "[a][b]"},
    {"split without separator", [] { return pieces(TQString("abc").split(",")); }, "[abc]"},
    {"split empty separator", [] { return pieces(TQString("abc").split("")); }, "[abc]"},
    {"replace all", [] { TQString s("a\\u200Fb\\u200Fc"); s.replace("\\u200F", ""); return text(s); }, "abc"},
    {"replace no rescan", [] { TQString s("aaa"); s.replace("a", "aa"); return text(s); }, "aaaaaa"},
    {"replace overlapping", [] { TQString s("aaaa"); s.replace("aa", "b"); return text(s); }, "bb"},
    {"replace empty from", [] { TQString s("abc"); s.replace("", "x"); return text(s); }, "abc"},
    {"replace null to", [] { TQString s("abc"); s.replace("b", nullptr); return text(s); }, "ac"},
    {"removeCRLF", [] { TQString s("a\r\nb\nc\r"); s.removeCRLF(); return text(s); }, "abc"},
    {"append int", [] { TQString s("pay_"); s.append(-42); return text(s); }, "pay_-42"},
    {"append unsigned long long", [] { TQString s("pay_"); s.append(18446744073709551615ull); return text(s); },
     "pay_18446744073709551615"},
    {"append char is one byte", [] { TQString s("a"); s.append('b'); s += 'c'; return text(s); }, "abc"},
    {"+= number", [] { TQString s("v"); s += 7; s += 8u; return text(s); }, "v78"},
    {"+= text and string", [] { TQString s("a"); s += "b"; s += TQString("c"); s += std::string("d"); return text(s); },
     "abcd"},
    {"+ int", [] { return text(TQString("lv") + 12); }, "lv12"},
    {"+ text both sides", [] { return text("<" + TQString("x") + ">"); }, "<x>"},
    {"from int", [] { return text(TQString(-5)); }, "-5"},
    {"from unsigned", [] { return text(TQString(4000000000u)); }, "4000000000"},
    {"from null text", [] { return text(TQString(static_cast<const char*>(nullptr))); }, ""},
    {"to int", [] { return std::to_string(int(TQString(" -17abc"))); }, "-17"},
    {"to int not a number", [] { return std::to_string(int(TQString("x12"))); }, "0"},
    {"to int saturates", [] { return std::to_string(int(TQString("99999999999"))); }, "2147483647"},
    {"getChar", [] { return std::string(1, TQString("abc")[1]); }, "b"},
    {"getChar outside", [] { TQString s("abc"); return std::to_string(s.getChar(3) + s.getChar(-1)); }, "0"},
    {"length in bytes", [] { return std::to_string(TQString("\xd8\xb3\xd9\x84").length()); }, "4"},
};

class StringOperations : public ::testing::TestWithParam<Case> {};
} // namespace

TEST_P(StringOperations, GivesTheExpectedResult)
{
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// gtest allows only letters, digits and underscores in test names, and the row names contain
// blanks and signs, so the last argument supplies the name for each row.
INSTANTIATE_TEST_SUITE_P(Table, StringOperations, ::testing::ValuesIn(kCases), ParamName<Case>());

TEST(TQStringCompare, IsByteExact)
{
    // The explicit length keeps the NUL and the 'b' after it; from a plain literal the string
    // would end at "a".
    const std::string withNul("a\0b", 3);
    EXPECT_TRUE(TQString(withNul) == TQString(withNul));
    // The two differ only behind the NUL, where a comparison of C strings would no longer look.
    EXPECT_FALSE(TQString(withNul) == TQString(std::string("a\0c", 3)));
    EXPECT_FALSE(TQString("abc") == TQString("ABC"));
    EXPECT_TRUE(TQString("abc") != "abd");
    EXPECT_TRUE("abc" == TQString("abc")); // compares the bytes, not the pointers
    // A null pointer counts as the empty text in a comparison.
    EXPECT_TRUE(TQString() == static_cast<const char*>(nullptr));
    EXPECT_EQ(TQString(withNul).length(), 3u);
}

TEST(TQStringObject, CopiesHaveTheirOwnCountAndAutoreleasedCopiesDieAtTheDrain)
{
    TQString original("keep");
    // Raises the count from 1 to 2, so that a copy which took over the count would show 2 and not
    // 1.
    original.retain();
    TQString* copy = TQString::stringWithTQString(original);
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(text(*copy), "keep");
    // The pool owes the copy one release. This retain takes the count to 2 and the drain brings it
    // back to 1; without it the drain would destroy the copy and the next check would read a dead
    // object.
    copy->retain();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(copy->retainCount(), 1u);
    copy->release();
    EXPECT_EQ(original.retainCount(), 2u);
    // Returns the count to the initial 1. It must not reach 0, because the object lives on the
    // stack and may not be deleted.
    original.release();
}
