// The markup byte by byte: colour codes, line breaks, items and link strings as what a rich text holds after one
// parse, the source left as it was; the splitting rule and the two symbol helpers.
#include "MarkupFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace markupfixture;

namespace {

// A markup source and the summary that richTextSummary must give for it after one parse without a
// chat line.
struct ParseCase {
    const char* source;
    std::string shown;
};

// A button's data is its number plus 100: 7 gives 107, and -2147483648 gives -2147483548. At the
// upper end it stops at 2147483647 instead of wrapping, also for a number too large for an int.
// Reading the number skips a leading blank and a plus sign and ends at the first other byte, so "
// +42abc" is 42 and gives 142.
const ParseCase kParses[] = {
    {"*05Hello*12World", joined({run("Hello", 5), run("World", 12)})},
    {"*05a_b", joined({run("a", 5), kBreak, run("b", 5)})},
    {"Hello", run("Hello")},
    // Without any "*" a text never opens with a colour code, but two digits alone are one.
    {"12abc", run("12abc")},
    {"12", ""},
    {"12*ab", run("ab", 12)},
    {"x*", run("x")},
    {"*1x", run("1x")},
    {"a**b", joined({run("a"), run("b")})},
    // A two-byte segment is never interpreted.
    {"*a_", run("a_")},
    {"*a#", run("a#")},
    {"#(7,OK) now", joined({button("OK", 107), run(" now")})},
    {"#(7,OK", ""},
    {"#(abc)def", run("def")},
    {"#(7,a,b)", ""},
    {"#(5,)", ""},
    {"text^one^two", run("text")},
    {"a^^b", run("a")},
    {"^abc", ""},
    {"*05ab#(7,OK)cd", joined({run("ab", 5), button("OK", 107, 5), run("cd", 5)})},
    {"a (b)#(7,OK)", button("OK", 107)},
    // The item text runs from after the first "(" through the first ")", so what follows that ")" is shown.
    {"ab(5,OK)zz#", joined({button("OK", 105), run("zz")})},
    {"#a)(7,OK)", run("(7,OK)")},
    {"#(7,OK)a_b", joined({button("OK", 107), run("a"), kBreak, run("b")})},
    // Codes 13 to 99 are consumed and keep the current colour.
    {"*05a*13b*99c", joined({run("a", 5), run("b", 5), run("c", 5)})},
    {"*13x", run("x")},
    {"*05a*13", run("a", 5)},
    {"Price #1", joined({run("Price "), run("1")})},
    {"ab__cd", joined({run("ab"), kBreak, kBreak, run("cd")})},
    // A later item segment opens with a code only when "*" and the same bytes occur in the shown part.
    {"*05#12ab", joined({run("12ab", 5)})},
    {"*05#12ab*12ab", joined({run("ab", 12), run("ab", 12)})},
    {"*01#12ab*12abc", joined({run("ab", 12), run("abc", 12)})},
    {"*01#12ab*12a", joined({run("12ab", 1), run("a", 12)})},
    {"*02x#12y^*12y", joined({run("x", 2), run("12y", 2)})},
    {"#(2147483647,x)#(-2147483648,y)#(99999999999,z)",
     joined({button("x", 2147483647), button("y", -2147483548), button("z", 2147483647)})},
    {"#( +42abc,x)", button("x", 142)},
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct MarkupParse : MarkupTest {};

TEST_F(MarkupParse, EachTextShowsItsRunsBreaksAndButtonsAndStaysByteForByteTheSame)
{
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(c.source);
        // A writable copy with its closing zero byte, hence the + 1. A parser that cut the text up
        // in place would change this buffer, and the comparison with the copy would show it.
        std::vector<char> source(c.source, c.source + std::char_traits<char>::length(c.source) + 1);
        const std::vector<char> before = source;
        TQText* text = newText();
        parser->parser(text, source.data(), nullptr);
        EXPECT_EQ(richTextSummary(text), c.shown);
        EXPECT_EQ(source, before);
    }
}

// The null target comes with a text that would otherwise show a run, so the call has to return
// before it uses the target.
TEST_F(MarkupParse, ANullTargetOrANullOrEmptyTextAddsNothing)
{
    TQText* text = newText();
    parser->parser(nullptr, "*05abc", nullptr);
    parser->parser(text, nullptr, nullptr);
    parser->parser(text, "", nullptr);
    EXPECT_EQ(richTextSummary(text), "");
    EXPECT_TRUE(engine.calls().empty());
}

// The first call ends in colour 5, yet "b" gets colour 0. The second call also appends to the text
// and does not replace its content.
TEST_F(MarkupParse, TheColourStartsWhiteAtEveryCall)
{
    TQText* text = newText();
    parser->parser(text, "*05a", nullptr);
    parser->parser(text, "b", nullptr);
    EXPECT_EQ(richTextSummary(text), joined({run("a", 5), run("b")}));
}

// One call of splitString: text and separator may each be null, and pieces holds only what the
// call adds.
struct SplitCase {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
};

// For "**a" the first star is skipped and the second closes an empty piece, which gives "" and
// "a". For "a*" nothing follows the star, so only "a" remains. A null or empty separator gives no
// pieces at all, not the whole text.
TEST(MarkupSplit, PiecesSkipOneLeadingSeparatorKeepEmptyInnerOnesAndDropAnEmptyLastOne)
{
    const SplitCase cases[] = {
        {"a**b", "*", {"a", "", "b"}},
        {"*a", "*", {"a"}},
        {"**a", "*", {"", "a"}},
        {"a*", "*", {"a"}},
        {"*", "*", {}},
        {"abc", "*", {"abc"}},
        {"1<>2<><>3<>", "<>", {"1", "2", "", "3"}},
        {"", "*", {}},
        {nullptr, "*", {}},
        {"a*b", "", {}},
        {"a*b", nullptr, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " at " + (c.separator ? c.separator : "(null)"));
        // The vector starts with an entry to show that splitString appends and never clears, even
        // when the text is null.
        std::vector<TQString> pieces{TQString("kept")};
        TQTextParser::splitString(c.text, c.separator, pieces);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        std::vector<std::string> got;
        for (const TQString& piece : pieces)
            got.push_back(piece.toStdString());
        EXPECT_EQ(got, expected);
    }
}

// For "ab*12cd" the cut falls one byte after the star, giving "ab*1" and "2cd". When the star is
// the last byte, all goes to the first part. Without a star both parts are empty, so the two do
// not add up to the text.
TEST(MarkupSymbols, BeforeGoesThroughTheByteAfterTheFirstStarAndAfterTakesTheRest)
{
    struct Case {
        const char* text;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"ab*12cd", "ab*1", "2cd"}, {"ab*", "ab*", ""},    {"*", "*", ""},     {"*x", "*x", ""},
        {"*xy*z", "*x", "y*z"},     {"abc", "", ""},       {"", "", ""},       {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(TQTextParser::beforeSpecificSymbol(c.text).toStdString(), c.before);
        EXPECT_EQ(TQTextParser::afterSpecificSymbol(c.text).toStdString(), c.after);
    }
}

// The index counts bytes from 0. An empty search text gives -1, where std::string::find would give
// 0.
TEST(MarkupSymbols, IndexOfAndIconIndex)
{
    EXPECT_EQ(TQTextParser::strIndexOf("abcabc", "ca"), 2);
    EXPECT_EQ(TQTextParser::strIndexOf("abc", "x"), -1);
    EXPECT_EQ(TQTextParser::strIndexOf("abc", ""), -1);
    EXPECT_EQ(TQTextParser::strIndexOf(nullptr, "a"), -1);
    EXPECT_EQ(TQTextParser::strIndexOf("", "a"), -1);
    // The pairs sit on both sides of each limit: 11 to 3099 gives 1, 3100 to 5099 gives 0, 5100 to
    // 7099 gives 3, and a number outside these ranges comes back unchanged.
    const std::pair<int, int> icons[] = {{-4, -4}, {10, 10},   {11, 1},    {3099, 1},     {3100, 0},
                                         {5099, 0}, {5100, 3}, {7099, 3}, {7100, 7100}, {99999, 99999}};
    for (const auto& [n, index] : icons)
        EXPECT_EQ(TQTextParser::getChatIconIndex(n), index) << n;
}

} // namespace
