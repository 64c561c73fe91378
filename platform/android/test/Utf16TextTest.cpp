// UTF-8 and UTF-16 conversions, on bytes.
#include "Utf16Text.h"

#include <gtest/gtest.h>

namespace {
// Table-driven checks of both converters, where each row holds a text's UTF-8 and UTF-16 forms and
// a name printed on failure. Well-formed texts are converted both ways; malformed ones go one way
// only, because a replacement character can't be turned back into the input it stands for.
struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Texts that convert both ways unchanged.
const Case kRoundTrips[] = {
    {"empty", "", u""},
    {"ascii", "abc", u"abc"},
    {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"two bytes", "\xC3\xA9", u"\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"Persian", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", u"\u0633\u0644\u0627\u0645"},
    {"outside the basic plane", "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF"},
};

TEST(Utf16TextTest, ConvertsBothWaysUnchanged)
{
    for (const Case& c : kRoundTrips) {
        EXPECT_EQ(Utf16Text::fromUtf8(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(Utf16Text::toUtf8(c.utf16), c.utf8) << c.name;
    }
}

TEST(Utf16TextTest, MalformedUtf8BecomesReplacementCharacters)
{
    // The number of U+FFFD shows how many bytes each error consumes. C0 AF gives two, as neither
    // byte can start a sequence; E0 80 AF gives one, as all three bytes are taken before the value
    // is refused.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated before ascii", "\xF0\x9F" "z", u"\uFFFDz"},
        {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16Text::fromUtf8(c.utf8), c.utf16) << c.name;
}

TEST(Utf16TextTest, LoneSurrogatesBecomeReplacementCharacters)
{
    const Case cases[] = {
        {"high at the end", "a\xEF\xBF\xBD", std::u16string(u"a") + char16_t(0xD83D)},
        {"high before ascii", "\xEF\xBF\xBDz", std::u16string(1, char16_t(0xD83D)) + u"z"},
        {"low alone", "\xEF\xBF\xBD", std::u16string(1, char16_t(0xDE00))},
        {"reversed pair", "\xEF\xBF\xBD\xEF\xBF\xBD", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16Text::toUtf8(c.utf16), c.utf8) << c.name;
}
} // namespace
