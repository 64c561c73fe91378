// The filter's byte rules: the character walk against Python's UTF-8 decoder and the RFC 2279 lengths,
// lower-casing against Python's bytes.lower whatever the process locale, and trimming with its cap.
#include "FilterWord.h"
#include "ParamName.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {
// Runs the Python reference (on the bytes, when given) and answers what it wrote.
std::string pythonReference(const char* mode, const std::string* bytes)
{
    // Holds the input and output files. The output is read into the returned string before this
    // folder goes out of scope.
    TempDir scratch;
    // The script takes the mode, then the input path if there is one, and the output path last.
    std::string command = "timeout 60 python3 " + std::string(QEL_SOURCE_DIR) + "/Classes/chat/test/text_reference.py " + mode;
    if (bytes)
        command += " '" + scratch.write("in", *bytes) + "'";
    command += " '" + scratch.file("out") + "'";
    // An ASSERT cannot be used in a function that returns a value, so after a failure the function
    // still goes on to read the output.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readWholeFile(scratch.file("out"));
}

// Byte b sits at index b, NUL included. The counter is an int because an unsigned char would wrap
// at 255 and the loop would never end.
std::string allBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// A locale whose C library lower-cases other bytes than A to Z: Turkish in ISO 8859-9, where 'I' becomes
// the dotless 0xFD and 0xC0 to 0xDE their small letters. Installed, or built with localedef.
class TurkishLocale {
public:
    // Tries two spellings of an installed locale first and builds one only if both fail. Every
    // early return leaves m_active false, so the caller must ask active() before relying on the
    // locale.
    TurkishLocale()
    {
        // Copied into a string, because the pointer from getenv may not outlive the setenv below.
        if (const char* path = std::getenv("LOCPATH"))
            m_oldPath = path;
        if (use("tr_TR.ISO-8859-9") || use("tr_TR.iso88599"))
            return;
        // localedef needs this source file to build the locale.
        if (!std::filesystem::exists("/usr/share/i18n/locales/tr_TR"))
            return;
        const std::string command = "localedef -i tr_TR -f ISO-8859-9 '" + m_folder.file(kBuilt) + "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        // std::system answers a wait status, and its exit code is meaningful only if the process
        // ended normally.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return;
        // Must come before use(), since the C library consults LOCPATH when setlocale looks for
        // the locale.
        setenv("LOCPATH", m_folder.path().c_str(), 1);
        use(kBuilt);
    }
    // Goes back to the "C" locale, the one a program starts in, while the built folder still
    // exists; m_folder is destroyed only after this body. An empty m_oldPath stands for a variable
    // that was not set.
    ~TurkishLocale()
    {
        std::setlocale(LC_CTYPE, "C");
        if (m_oldPath.empty())
            unsetenv("LOCPATH");
        else
            setenv("LOCPATH", m_oldPath.c_str(), 1);
    }
    bool active() const { return m_active; }

private:
    // Serves both as the output name for localedef and as the name given to setlocale, and the two
    // must agree.
    static constexpr const char* kBuilt = "tr_TR.ISO-8859-9";
    // Changes only character classification and case. On failure setlocale returns null and leaves
    // the locale as it was.
    bool use(const char* name)
    {
        m_active = std::setlocale(LC_CTYPE, name) != nullptr;
        return m_active;
    }
    TempDir m_folder;
    std::string m_oldPath;
    bool m_active = false;
};

// The walk starts at start, and next is where GetKey must leave the position.
struct KeyCase {
    const char* name;
    std::string text;
    std::size_t start;
    long long key;
    std::size_t next;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// The lead byte is the lowest byte of the key: F8 88 80 80 80 packs to 0x80808088F8, too wide for
// 32 bits. A character cut short gives its lead byte alone, yet the position still moves by the
// announced length, so F0 9F ends at 4 in a text of 2 bytes. At or past the end the key is -1 and
// the position moves by one. "\xC3" and "A" are separate literals because the hex escape would
// otherwise swallow the A.
const KeyCase kKeyCases[] = {
    {"a five-byte lead", "\xF8\x88\x80\x80\x80!", 0, 0x80808088F8LL, 5},
    {"a six-byte lead", "\xFC\x84\x80\x80\x80\xAF", 0, 0xAF80808084FCLL, 6},
    {"a continuation byte alone", "\x80\x80", 1, 0x80, 2},
    {"the last continuation byte", "\xBFx", 0, 0xBF, 1},
    {"0xFE", "\xFE\x80", 0, 0xFE, 1},
    {"0xFF", "\xFF\xFF", 0, 0xFF, 1},
    {"a lead byte before ASCII", "\xC3"
                                 "A",
     0, 0x41C3, 2},
    {"a two-byte lead at the end", "x\xC3", 1, 0xC3, 3},
    {"a four-byte lead cut after two bytes", "\xF0\x9F", 0, 0xF0, 4},
    {"a six-byte lead cut after five bytes", "\xFC\x84\x80\x80\x80", 0, 0xFC, 6},
    {"a NUL", std::string("\0a", 2), 0, 0, 1},
    {"a lead byte before a NUL, which packs to the lead byte alone", std::string("\xC3\0", 2), 0, 0xC3, 2},
    {"at the end", "ab", 2, -1, 3},
    {"past the end", "ab", 7, -1, 8},
    {"an empty text", "", 0, -1, 1},
};

class FilterWordKey : public ::testing::TestWithParam<KeyCase> {};
} // namespace

TEST_P(FilterWordKey, PacksTheCharacterAndStepsPastIt)
{
    std::size_t position = GetParam().start;
    EXPECT_EQ(FilterWord::GetKey(position, GetParam().text), GetParam().key);
    EXPECT_EQ(position, GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterWordKey, ::testing::ValuesIn(kKeyCases), ParamName<KeyCase>());

TEST(FilterWordText, WalksValidTextAsPythonsDecoderDoes)
{
    const std::string text = pythonReference("sample", nullptr);
    std::istringstream reference(pythonReference("keys", &text));
    std::size_t position = 0;
    int characters = 0;
    std::size_t length = 0;
    long long key = 0;
    // Each pair is a character's byte length and its key in decimal; the loop ends when the
    // reference runs out.
    while (reference >> length >> key) {
        const std::size_t at = position;
        // Stops at the first mismatch, because after it the walk and the reference could be at
        // different characters.
        ASSERT_EQ(FilterWord::GetKey(position, text), key) << "character " << characters << " at byte " << at;
        ASSERT_EQ(position - at, length) << "character " << characters;
        ++characters;
    }
    // Without this, an empty reference would skip the loop and leave next to nothing compared.
    EXPECT_GT(characters, 1000);
    EXPECT_EQ(position, text.size());
}

TEST(FilterWordText, LowerCasesAsPythonsBytesLower)
{
    std::string bytes = allBytes() + "Mixed CASE \xC3\x84\xC3\xA4 \xC4\xB0I";
    // Taken before ToLower, which changes the bytes in place.
    const std::string expected = pythonReference("lower", &bytes);
    FilterWord::ToLower(bytes);
    EXPECT_EQ(bytes, expected);
}

TEST(FilterWordText, LowerCasesTheSameUnderALocaleThatLowerCasesMore)
{
    const std::string bytes = allBytes();
    // Computed before the locale and LOCPATH change, so the Python process does not inherit them.
    const std::string expected = pythonReference("lower", &bytes);
    // Its destructor puts the locale back on each way out, including the skip and a failed ASSERT.
    TurkishLocale turkish;
    if (!turkish.active())
        GTEST_SKIP() << "no Turkish ISO 8859-9 locale on this machine, and none could be built";
    // The locale is one that would change the answer, had the filter used the C library's tolower.
    ASSERT_EQ(std::tolower('I'), 0xFD);
    ASSERT_EQ(std::tolower(0xC0), 0xE0);
    std::string lowered = bytes;
    FilterWord::ToLower(lowered);
    EXPECT_EQ(lowered, expected);
}

// At most 10002 bytes go from each end. Of 10005 leading spaces 3 remain, 20004 spaces vanish
// entirely (2 × 10002), and 20005 leave one.
TEST(FilterWordText, TrimsTheByteFromBothEndsUpToItsCap)
{
    struct Trim {
        std::string text;
        char c;
        std::string trimmed;
    };
    const Trim cases[] = {
        {"  ab  ", ' ', "ab"},
        {"    ", ' ', ""},
        {"", ' ', ""},
        {" a b ", ' ', "a b"},
        {"__a_b__", '_', "a_b"},
        {"  ab  ", '_', "  ab  "},
        {"\xA0\xA0x\xA0", '\xA0', "x"},
        {std::string(10005, ' ') + "x", ' ', "   x"},
        {"x" + std::string(10005, ' '), ' ', "x   "},
        {std::string(20004, ' '), ' ', ""},
        {std::string(20005, ' '), ' ', " "},
    };
    for (const Trim& t : cases) {
        std::string text = t.text;
        FilterWord::RomoveSpace(text, t.c);
        // Reports the length, as some inputs run to 20005 bytes.
        EXPECT_EQ(text, t.trimmed) << "from " << t.text.size() << " bytes";
    }
}
