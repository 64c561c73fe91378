// Random lists and texts (valid and broken UTF-8, mixed case, NULs) give the filter's answers and those of a
// plain reference that compares every word of the same first character at every character boundary.
#include "FilterWord.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// The reference: the word list as a flat vector, lower-cased by hand.
class NaiveFilter {
public:
    void add(const char* line)
    {
        std::string word(line);
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        const std::size_t first = word.find_first_not_of(' ');
        word = first == std::string::npos ? "" : word.substr(first, word.find_last_not_of(' ') - first + 1);
        word = lower(word);
        if (word.empty())
            return;
        for (const std::string& known : m_words) {
            if (known == word)
                return;
        }
        m_words.push_back(word);
    }

    bool refuses(const std::string& text) const
    {
        const std::string t = lower(text);
        for (std::size_t p = 0; p < t.size(); p += announced(t[p])) {
            for (const std::string& w : m_words) {
                if (keyAt(t, p) == keyAt(w, 0) && t.compare(p, w.size(), w) == 0)
                    return true;
            }
        }
        return false;
    }

    std::size_t size() const { return m_words.size(); }

private:
    static std::string lower(std::string s)
    {
        for (char& c : s) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b >= 'A' && b <= 'Z')
                c = static_cast<char>(b + 32);
        }
        return s;
    }
    static std::size_t announced(char c)
    {
        const unsigned char b = static_cast<unsigned char>(c);
        for (std::size_t ones = 0; ones < 7; ++ones) {
            if (!(b & (0x80 >> ones)))
                return ones == 0 || ones == 1 ? 1 : ones;
        }
        return 1;
    }
    // The character's bytes as a number, last byte highest; the lead byte alone when the text ends inside
    // it. Keys, not byte strings: "\xC3\0" and a cut "\xC3" share one.
    static long long keyAt(const std::string& s, std::size_t p)
    {
        std::size_t n = announced(s[p]);
        if (p + n > s.size())
            n = 1;
        long long key = 0;
        while (n > 0)
            key = key * 256 + static_cast<unsigned char>(s[p + --n]);
        return key;
    }

    std::vector<std::string> m_words;
};

// Bytes drawn so that words and texts share characters often: ASCII letters of both cases, spaces, whole
// and cut multi-byte characters, stray continuation bytes, 0xFE/0xFF and, in texts, NULs.
class Draw {
public:
    explicit Draw(unsigned seed) : m_random(seed) {}

    std::string piece(bool inText)
    {
        static const char* const kPieces[] = {"a", "B", "c", "A", "b", " ", "\r", "\xC3\xA9", "\xC3\x89", "\xC3",
                                              "\xE8\xB5\x8C", "\xE8\xB5", "\xE5\x8D\x9A", "\xD9\x82", "\xF0\x9F\x98\x80",
                                              "\xF8\x88\x80\x80\x80", "\xFC\x84\x80\x80\x80\x80", "\x80", "\xBF",
                                              "\xFE", "\xFF"};
        const std::size_t count = sizeof kPieces / sizeof kPieces[0];
        if (inText && below(20) == 0)
            return std::string(1, '\0');
        return kPieces[below(count)];
    }
    std::string word()
    {
        std::string w;
        for (std::size_t i = 1 + below(4); i > 0; --i)
            w += piece(false);
        return w;
    }
    std::string text()
    {
        std::string t;
        for (std::size_t i = below(24); i > 0; --i)
            t += piece(true);
        return t;
    }
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

private:
    std::mt19937 m_random;
};
} // namespace

TEST(FilterWordDifferential, AnswersAsTheNaiveReference)
{
    int refused = 0;
    int passed = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Draw draw(seed);
        FilterWord filter;
        NaiveFilter naive;
        for (std::size_t i = draw.below(12); i > 0; --i) {
            const std::string line = draw.word();
            filter.GetKeyWord(line.c_str());
            naive.add(line.c_str());
        }
        std::size_t listed = 0;
        for (const auto& entry : filter.getWordMap())
            listed += entry.second.size();
        ASSERT_EQ(listed, naive.size()) << "seed " << seed;
        for (int i = 0; i < 60; ++i) {
            const std::string text = draw.text();
            const bool answer = naive.refuses(text);
            ASSERT_EQ(filter.HasFilterWord(text), answer) << "seed " << seed << ", text " << i << ": " << ::testing::PrintToString(text);
            ++(answer ? refused : passed);
        }
    }
    // Both answers are common, so the comparison says something about each.
    EXPECT_GT(refused, 2000);
    EXPECT_GT(passed, 2000);
}
