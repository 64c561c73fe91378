// Lead-byte counting against Python's decoder, and bounds on cut and stray bytes.
#include "TQUtf8.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}
} // namespace

TEST(TQUtf8Test, CountsAgreeWithPythonOnValidText)
{
    std::istringstream table(readWholeFile(std::string(QEL_SOURCE_DIR) + "/platform/core/test/data/utf8_counts.txt"));
    std::string hex;
    unsigned int expected = 0;
    int rows = 0;
    while (table >> hex >> expected) {
        std::string text = hex == "-" ? std::string() : fromHex(hex);
        EXPECT_EQ(TQUtf8::charCount(text.c_str()), expected) << hex;
        EXPECT_EQ(TQUtf8::charCount(text.data(), text.size()), expected) << hex;
        ++rows;
    }
    EXPECT_GT(rows, 5);
}

TEST(TQUtf8Test, CutAndStrayBytesStayInBounds)
{
    struct Case {
        std::string bytes; // counted over exactly these bytes, no terminator after them
        unsigned int count;
    };
    const Case cases[] = {
        {"a\xe2\x82", 2},            // a three-byte character cut by the end counts and ends the text
        {"\xf0\x9f", 1},
        {"\x80\x80x", 3},            // stray continuation bytes count one each
        {"\xfc\x80\x80\x80\x80\x80z", 2}, // six-byte lead
        {"\xfd" "ab", 3},            // 0xFD counts alone
        {"\xfe\x80\x80\x80\x80\x80", 1},
        {"ab\0cd", 2},               // a NUL ends the count
        {"\xe2\0\x82", 1},           // and is never stepped over inside a character
    };
    for (const Case& c : cases) {
        std::vector<char> exact(c.bytes.begin(), c.bytes.end()); // no terminator: ASan sees any overread
        EXPECT_EQ(TQUtf8::charCount(exact.data(), exact.size()), c.count) << c.bytes.size();
    }
    const char cut[] = {'\xe2', '\x82', 0};
    EXPECT_EQ(TQUtf8::charCount(cut), 1u);
    EXPECT_EQ(TQUtf8::charCount(nullptr), 0u);
}

TEST(TQUtf8Test, LastCharacterStart)
{
    std::string text = "a\xd8\xb3\xe2\x82\xac";
    EXPECT_EQ(TQUtf8::lastCharStart(text.data(), text.size()), 3u);
    EXPECT_EQ(TQUtf8::lastCharStart(text.data(), 3), 1u);
    EXPECT_EQ(TQUtf8::lastCharStart(text.data(), 1), 0u);
    EXPECT_EQ(TQUtf8::lastCharStart(text.data(), 0), 0u);
    EXPECT_EQ(TQUtf8::lastCharStart("\x80\x80", 2), 0u);
}
