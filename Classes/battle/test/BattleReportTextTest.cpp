// The readable form of battle reports: the text it writes, exact round trips both ways, refused lines.
#include "BattleReportText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
using Bytes = std::vector<unsigned char>;

// A text that does not parse fails the test through EXPECT, since ASSERT cannot be used in a
// function that returns a value; the caller then goes on with whatever the report holds.
Bytes build(const std::string& text)
{
    Bytes report;
    std::string error;
    EXPECT_TRUE(BattleReportText::toReport(text, report, error)) << error;
    return report;
}

std::string text(const Bytes& report) { return BattleReportText::fromReport(report.data(), report.size()); }

// The first three messages match the layouts the writer knows. The last 6001 has the command of a
// begin but just one field, so it has to come back as raw, like 6003, 6005 and 6019.
const char kEveryCommand[] =
    "# a battle as the server sends it, then what only a report holds\n"
    "6001 u16 0 u8 20 u32 1 u32 2 str \"Ann \\\"A\\\" \\\\ \xE5\xB7\xA6\" str \"\" u32 3 u32 4 u32 5 u32 6 u32 7 u32 8\n"
    "6002 i32 1 u8 1 u32 2001 u32 0 u32 50 u32 60 u32 0 u8 3 u16 1 u16 0 str \"Imp\" u32 1 u32 2 u32 3 u32 4 "
    "u32 2 u32 1 i32 1 i32 -9 i32 0\n"
    "6004 i32 2 i32 1 i32 1 u8 0 u16 1 u16 0 u16 0 i32 0 i32 0 i32 0 u16 0 "
    "i32 1 i32 2 u8 70 u16 7 u16 1 u16 0 i32 1 i32 3001 i32 0 i32 1 i32 -4 i32 0 i32 2 i32 -30 i32 0 u16 1\n"
    "6003 i32 5\n"
    "6005 u8 1 str \"win\" data 0a0b 0c\n"
    "6019 u16 3 data ff\n"
    "6001 u16 20\n";

// The counts disagree with what follows them: each record stays as its bytes are.
const char kWrongCounts[] =
    "6002 i32 3 u8 1 u32 2001 u32 0 u32 50 u32 60 u32 0 u8 3 u16 1 u16 0 str \"Imp\" u32 1 u32 2 u32 3 u32 4 "
    "u32 2 u32 1 i32 0 i32 0\n"
    "6004 i32 0x7fffffff i32 1 i32 1 u8 0 u16 1 u16 0 u16 0 i32 0 i32 0 i32 0 u16 0\n"
    "6004 i32 1 i32 1 i32 1 u8 0 u16 1 u16 0 u16 0 i32 -1 i32 0 i32 0 u16 0\n"
    "6004 i32 -1\n";

// A last record whose length runs past the end of the file.
const char kCutInsideARecord[] =
    "6004 i32 0\n"
    "raw 1f00 7417 01000000 0100\n";

Bytes randomBytes(std::size_t size, std::uint32_t seed)
{
    Bytes bytes(size);
    for (unsigned char& byte : bytes) {
        // A linear congruential step in unsigned 32-bit arithmetic, where overflow wraps by
        // definition. The same seed therefore gives the same bytes on each platform.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}
} // namespace

TEST(BattleReportText, WritesTheBattleRecordsAsTypedFieldsAndTheRestRaw)
{
    const std::string written = text(build(kEveryCommand));
    // The comment line is gone, since a report has no place for it. A raw line shows the whole
    // record: the 6005 one has 2 bytes of length, 2 of command, 1 for the u8, 2 + 3 for "win" and
    // 2 + 3 for the data, 15 in total, hence 0f 00.
    EXPECT_EQ(written,
              "6001 u16 0 u8 20 u32 1 u32 2 str \"Ann \\\"A\\\" \\\\ \xE5\xB7\xA6\" str \"\" u32 3 u32 4 u32 5 u32 6 u32 7 "
              "u32 8\n"
              "6002 i32 1 u8 1 u32 2001 u32 0 u32 50 u32 60 u32 0 u8 3 u16 1 u16 0 str \"Imp\" u32 1 u32 2 u32 3 u32 4 "
              "u32 2 u32 1 i32 1 i32 -9 i32 0\n"
              "6004 i32 2 i32 1 i32 1 u8 0 u16 1 u16 0 u16 0 i32 0 i32 0 i32 0 u16 0 "
              "i32 1 i32 2 u8 70 u16 7 u16 1 u16 0 i32 1 i32 3001 i32 0 i32 1 i32 -4 i32 0 i32 2 i32 -30 i32 0 u16 1\n"
              "raw 08 00 73 17 05 00 00 00\n"
              "raw 0f 00 75 17 01 03 00 77 69 6e 03 00 0a 0b 0c\n"
              "raw 09 00 83 17 03 00 01 00 ff\n"
              "raw 06 00 71 17 14 00\n");
}

TEST(BattleReportText, RoundTripsAreExactBothWays)
{
    // The corpus mixes well-formed reports with bytes that no text author would write, because the
    // text must carry a damaged report without changing it.
    const struct {
        const char* name;
        Bytes report;
    } corpus[] = {
        {"every command", build(kEveryCommand)},
        {"wrong counts", build(kWrongCounts)},
        {"cut inside a record", build(kCutInsideARecord)},
        {"random bytes", randomBytes(600, 7)},
        {"random bytes after a record", [] {
             Bytes report = build("6004 i32 0\n");
             // After a good record the reader stands at a record boundary and takes random bytes
             // for a length, a different path from bytes that are random from the start.
             const Bytes tail = randomBytes(300, 11);
             report.insert(report.end(), tail.begin(), tail.end());
             return report;
         }()},
        {"a length below 2", build("6004 i32 0\nraw 0100 aa\n")},
        {"a length of 2 and 3", build("raw 0200\nraw 0300 17\n6004 i32 0\n")},
        {"empty", Bytes()},
    };
    for (const auto& entry : corpus) {
        SCOPED_TRACE(entry.name);
        const std::string written = text(entry.report);
        // Both directions are needed: the first check shows that no byte is lost, the second that
        // the writer has one form for a report.
        EXPECT_EQ(build(written), entry.report) << "the text gives back the same bytes";
        EXPECT_EQ(text(build(written)), written) << "the bytes of the written text give back the same text";
    }
}

TEST(BattleReportText, RecordsThatDoNotMatchTheirLayoutAreRaw)
{
    const std::string written = text(build(kWrongCounts));
    std::vector<std::string> lines;
    // The walk relies on a newline after the last line. Without one, find would give npos, and
    // adding 1 would wrap the position back to 0.
    for (std::size_t at = 0; at < written.size(); at = written.find('\n', at) + 1)
        lines.push_back(written.substr(at, written.find('\n', at) - at));
    // This has to be an ASSERT, because the checks below index four lines.
    ASSERT_EQ(lines.size(), 4u) << written;
    EXPECT_EQ(lines[0].compare(0, 4, "raw "), 0) << "three fighters counted, one sent";
    EXPECT_EQ(lines[1].compare(0, 4, "raw "), 0) << "0x7fffffff acts counted, one sent";
    EXPECT_EQ(lines[2], "6004 i32 1 i32 1 i32 1 u8 0 u16 1 u16 0 u16 0 i32 -1 i32 0 i32 0 u16 0")
        << "a count below 1 is a list of nothing";
    // The count is written as -1 and not as 0, though both mean an empty list; otherwise the bytes
    // would not come back the same.
    EXPECT_EQ(lines[3], "6004 i32 -1");
    EXPECT_EQ(text(build("6001 u16 0 u8 1 u32 0 u32 0 str \"a\tb\" str \"\" u32 0 u32 0 u32 0 u32 0 u32 0 u32 0\n"))
                  .compare(0, 4, "raw "),
              0)
        << "a text with a control character cannot stand in a line";
    // The length is 2 + 2 + 4 + 1 = 9. The list of no acts is complete after 8 bytes, and a typed
    // line would drop the ninth.
    EXPECT_EQ(text(build("6004 i32 0 u8 0\n")), "raw 09 00 74 17 00 00 00 00 00\n") << "a byte left over";
    // The cut record claims 0x1f, 31 bytes, but 10 are left, so the rest is written as it stands.
    EXPECT_EQ(text(build(kCutInsideARecord)), "6004 i32 0\nraw 1f 00 74 17 01 00 00 00 01 00\n");
}

TEST(BattleReportText, ReadsValuesCommentsAndLineEndsAsAuthorsWriteThem)
{
    // The sample mixes indentation, a tab, both line ends, a hex command, signed hex and mixed
    // case. The # inside quotes is text while the later one starts a comment, and the last line
    // has no newline.
    const Bytes report = build("  # the only message\r\n"
                               "0x1771\tu8 0xff u16 65535 i16 -0x8000 i32 -2147483648 u32 0xFFFFFFFF str \"#\" # note\r\n"
                               "\n"
                               "raw 00 AbCd");
    // The message takes 2 + 2 + 1 + 2 + 2 + 4 + 4 + 3 = 20 bytes, so its length is 0x14; the text
    // is a count of 1 and one character. The raw line adds its three bytes without a length.
    const Bytes expected = {0x14, 0x00, 0x71, 0x17, 0xff, 0xff, 0xff, 0x00, 0x80, 0x00, 0x00, 0x00,
                            0x80, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, '#',  0x00, 0xab, 0xcd};
    EXPECT_EQ(report, expected);
}

TEST(BattleReportText, RefusesABadLineNamingItAndWritesNothing)
{
    const std::string longText(65536, 'a');
    const std::string longData(2 * 65536, 'e');
    // 16384 fields of 4 bytes and the command make 65540 bytes. Each field is valid by itself, so
    // the refusal concerns the whole message.
    const std::string bigMessage = "6005" + [] {
        std::string fields;
        for (int i = 0; i < 16384; ++i)
            fields += " i32 1";
        return fields;
    }();
    const struct {
        const char* name;
        std::string line;
        const char* problem;
    } cases[] = {
        {"300 in a u8", "6001 u8 300", "300 is out of the range of u8"},
        {"65536 in a u16", "6001 u16 65536", "out of the range of u16"},
        {"-1 in a u32", "6001 u32 -1", "out of the range of u32"},
        {"2147483648 in an i32", "6001 i32 2147483648", "out of the range of i32"},
        {"-32769 in an i16", "6001 i16 -32769", "out of the range of i16"},
        {"a huge number", "6001 u32 99999999999999999999999", "out of the range of u32"},
        {"a command out of range", "70000 u8 1", "neither raw nor a command number"},
        {"no command", "u8 1", "neither raw nor a command number"},
        {"an unknown type", "6001 u64 1", "\"u64\" is not a field type"},
        {"a missing value", "6001 u8", "u8 has no value"},
        {"a text as a number", "6001 u8 \"1\"", "u8 needs a decimal or 0x number"},
        {"a bare text", "6001 str abc", "str needs a double-quoted text"},
        {"no closing quote", "6001 str \"abc", "no closing quote"},
        {"an unknown escape", "6001 str \"a\\nb\"", "backslash"},
        {"a text run into a token", "6001 str \"a\"u8 1", "runs into the next token"},
        {"a text that is not UTF-8", "6001 str \"\xC3\x28\"", "not UTF-8"},
        {"an odd hex token", "6001 data abc", "odd number of hex digits"},
        {"raw without bytes", "raw", "raw holds no bytes"},
        {"raw with a word", "raw 00 zz", "no hex bytes"},
        {"an over-long text", "6001 str \"" + longText + "\"", "a text of 65536 bytes is too long for its 16-bit count"},
        {"an over-long data field", "6001 data " + longData, "a data field of 65536 bytes is too long"},
        {"an over-long message", bigMessage, "a message of 65540 bytes is too long for its 16-bit length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 9 is a mark: if it is still alone afterwards, the failed call has left the caller's
        // report untouched, even though the first line was good.
        Bytes report = {9};
        std::string error;
        // The bad line stands third, behind a message and a comment, so comment lines must be
        // counted too. The good line after it must not hide the error.
        EXPECT_FALSE(BattleReportText::toReport("6004 i32 0\n# fine so far\n" + c.line + "\n6004 i32 0\n", report, error));
        EXPECT_EQ(error.compare(0, 8, "line 3: "), 0) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(report, Bytes{9}) << "nothing written";
    }
}

TEST(BattleReportText, AMessageBodyIsItsOneLineWithoutTheLength)
{
    Bytes contents;
    std::string error;
    ASSERT_TRUE(BattleReportText::toMessage("# the act\n6004 i32 0\n", contents, error)) << error;
    EXPECT_EQ(contents, (Bytes{0x74, 0x17, 0, 0, 0, 0}));
    // No message, a raw line, two messages, and a message with a raw line: each is something other
    // than exactly one message line.
    for (const char* text : {"", "raw 00\n", "6004 i32 0\n6004 i32 0\n", "6004 i32 0\nraw 00\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(BattleReportText::toMessage(text, contents, error));
        EXPECT_NE(error.find("one message line"), std::string::npos) << error;
    }
}
