// Testing texts against the list: case, character boundaries, non-ASCII words and texts cut short.
#include "FilterWord.h"
#include "ParamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {
FilterWord& filterOf(FilterWord& filter, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        filter.GetKeyWord(line);
    return filter;
}

struct MatchCase {
    const char* name;
    std::string text;
    bool refused;
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

// The list: "foo", a Chinese word (U+8D4C U+535A), a German word with a capital umlaut, a word that is one
// two-byte character, and one that starts with the tail of a three-byte character.
const char* const kList[] = {"foo", "\xE8\xB5\x8C\xE5\x8D\x9A", "\xC3\x84pfel", "\xC3\xA9", "\x8C\xE5\x8D\x9A"};

const MatchCase kMatchCases[] = {
    {"the word in capitals", "FOO", true},
    {"the word inside other letters", "xxFooyy", true},
    {"the word after a space", "a foo", true},
    {"the word at the very end", "fofoo", true},
    {"a shorter text", "fo", false},
    {"spaced letters", "f o o", false},
    {"the empty text", "", false},
    {"a Chinese word after other characters", "\xE4\xBD\xA0\xE8\xB5\x8C\xE5\x8D\x9A!", true},
    {"half of the Chinese word", "\xE8\xB5\x8C", false},
    {"the umlaut word as listed", "\xC3\x84pfel", true},
    {"the umlaut word with an ASCII capital", "\xC3\x84PFEL", true},
    {"the umlaut word in lower case", "\xC3\xA4pfel", false},
    {"a two-byte word", "caf\xC3\xA9", true},
    {"the capital of the two-byte word", "CAF\xC3\x89", false},
    // 0xE4 0xB5 0x8C is one character, so the listed word that starts at its third byte is not at a boundary.
    {"a word that would start inside a character", "\xE4\xB5\x8C\xE5\x8D\x9A", false},
    {"the same bytes after a stray continuation byte", "\x8C\xE5\x8D\x9A", true},
    {"a word swallowed by a cut-short character before it", "\xE8\xB5" "foo", false},
    {"a NUL inside the text", std::string("x\0foo", 5), true},
};

class FilterWordMatch : public ::testing::TestWithParam<MatchCase> {};
} // namespace

TEST_P(FilterWordMatch, RefusesATextThatHoldsAListedWord)
{
    FilterWord filter;
    for (const char* line : kList)
        filter.GetKeyWord(line);
    EXPECT_EQ(filter.HasFilterWord(GetParam().text), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterWordMatch, ::testing::ValuesIn(kMatchCases), ParamName<MatchCase>());

TEST(FilterWordMatchEdges, AnEmptyListLetsEveryTextPass)
{
    FilterWord filter;
    for (const char* text : {"foo", "", "\xE8\xB5\x8C"})
        EXPECT_FALSE(filter.HasFilterWord(text)) << text;
    filterOf(filter, {"", "\r", "   ", " \r"});
    EXPECT_TRUE(filter.getWordMap().empty());
    EXPECT_FALSE(filter.HasFilterWord(" "));
}

TEST(FilterWordMatchEdges, TextsCutInsideACharacterAreNotReadPastTheirEnd)
{
    // The filter tests a copy of the text that fills its heap block, so a read past the end is a sanitizer
    // report. Words cut short match the same cut at the end of a text, never the whole character.
    FilterWord filter;
    filterOf(filter, {"\xFC", "\xF8\x88", "zz"});
    const std::pair<const char*, bool> ends[] = {
        {"\xC3", false},
        {"\xE8\xB5", false},
        {"\xF0\x9F\x98", false},
        {"\xFC", true},
        {"\xFC\x84\x80\x80\x80", true},
        {"\xFC\x80\x80\x80\x80\x80", false},
        {"\xF8\x88", true},
        {"\xF8\x89", false},
        {"\xF8\x88\x80\x80", true},
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& [end, refused] : ends) {
        const std::string text = std::string(40, 'a') + end;
        EXPECT_EQ(filter.HasFilterWord(text), refused) << text.size();
    }
}

TEST(FilterWordMatchEdges, AWordThatEndsInsideACharacterOfTheTextIsFound)
{
    // Only where a listed word starts must be a character boundary.
    FilterWord filter;
    filterOf(filter, {"\xE8\xB5\x8C\xE5"});
    EXPECT_TRUE(filter.HasFilterWord("x\xE8\xB5\x8C\xE5\x8D\x9A"));
    EXPECT_TRUE(filter.HasFilterWord("x\xE8\xB5\x8C\xE5"));
    EXPECT_FALSE(filter.HasFilterWord("x\xE8\xB5\x8C"));
}

TEST(FilterWordMatchEdges, WordsThatShareTheirBeginningsAnswerTheSameInAnyOrder)
{
    std::vector<std::string> words = {"abcdef", "abxy", "abce", "ab\xC3\xA9"};
    const std::pair<const char*, bool> texts[] = {
        {"ab", false},     {"abc", false},   {"abcde", false}, {"abcdef", true}, {"xabcdefx", true},
        {"abce", true},    {"abcf", false},  {"abx", false},   {"abxy", true},   {"ABXY", true},
        {"ab\xC3", false}, {"ab\xC3\xA9", true}, {"ab\xC3\xA8", false},
    };
    std::sort(words.begin(), words.end());
    do {
        FilterWord filter;
        for (int pass = 0; pass < 2; ++pass) { // the second pass adds nothing
            for (const std::string& word : words)
                filter.GetKeyWord(word.c_str());
        }
        EXPECT_EQ(filter.getWordMap(), (FilterWord::WordMap{{'a', words}}));
        for (const auto& [text, refused] : texts)
            EXPECT_EQ(filter.HasFilterWord(text), refused) << text << " after " << ::testing::PrintToString(words);
    } while (std::next_permutation(words.begin(), words.end()));
}
