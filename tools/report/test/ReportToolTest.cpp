// The report command: the bytes it builds against an independent encoder, the way back, and what it refuses.
#include "ReportTool.h"

#include "BattleMessageFixture.h"
#include "TQFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// Runs the report commands inside the test process on files in a temporary folder. Good runs are
// judged by comparing the written bytes with the fixture's reference bytes, or with a second build
// from the text form. Failing runs are judged by status, by the message where it matters, and by
// the absence of an output file. The two message constants are shared inputs that tests use alone
// or joined.
struct Outcome {
    int status;
    std::string err;
};

// Expecting an empty output stream here applies that check to each run, so Outcome needs no field
// for it.
Outcome run(const std::vector<std::string>& arguments)
{
    std::ostringstream out, err;
    const int status = ReportTool::run(arguments, out, err);
    EXPECT_EQ(out.str(), "");
    return {status, err.str()};
}

// Reads as text, then converts to unsigned bytes so that the vectors compare directly with the
// reference bytes.
std::vector<unsigned char> bytesOf(const std::string& path)
{
    const std::string content = readWholeFile(path);
    return std::vector<unsigned char>(content.begin(), content.end());
}

// The same messages as the reference encoder's report-every-type case.
const char kEveryType[] = "# every field type once, then a message of one empty text and three stray bytes\n"
                          "6005 u8 255 u16 65535 u32 4294967295 i16 -32768 i32 -2147483648 str \"\xC3\xA9 \\\"q\\\" \\\\\" "
                          "data 00 01 fe ff data u8 0 i16 -1 i32 0x7fffffff\n"
                          "1004 str \"\"\n"
                          "raw 010203\n";

// The pieces join into one line with a single newline at the end, so writing the constant twice
// gives two messages. Its values include the upper limits of u8 and u16 and negative i32 numbers.
const char kActs[] = "6004 i32 2 "
                     "i32 2 i32 1 u8 71 u16 7 u16 0 u16 3 i32 2 i32 3001 i32 9 i32 3002 i32 -1 i32 1 i32 -5 i32 0 "
                     "i32 3 i32 -120 i32 0 i32 45 u16 2 "
                     "i32 -1 i32 65537 u8 255 u16 65535 u16 1 u16 0 i32 0 i32 0 i32 0 u16 1\n";

// GoogleTest builds a new fixture object for each test, so each starts with its own folder and no
// output from another.
class ReportToolTest : public ::testing::Test {
protected:
    TempDir dir;
};
} // namespace

TEST_F(ReportToolTest, BuildWritesWhatTheReferenceEncoderWrites)
{
    const std::string in = dir.write("every.txt", kEveryType);
    // An assertion rather than an expectation, as the comparison below is pointless without the
    // output file.
    ASSERT_EQ(run({"build", in, dir.file("every.report")}).status, 0);
    EXPECT_EQ(bytesOf(dir.file("every.report")), referenceBattleBytes("report-every-type"));
}

TEST_F(ReportToolTest, BodyWritesTheMessageWithoutItsLength)
{
    // The comment line must not count as a message, since body takes exactly one.
    const std::string in = dir.write("acts.txt", std::string("# two acts\n") + kActs);
    ASSERT_EQ(run({"body", in, dir.file("acts.body")}).status, 0);
    EXPECT_EQ(bytesOf(dir.file("acts.body")), referenceBattleBytes("acts"));

    // Two copies make two messages, one more than body accepts, so it must fail without leaving a
    // file.
    const std::string two = dir.write("two.txt", std::string(kActs) + kActs);
    const Outcome r = run({"body", two, dir.file("two.body")});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(TQFile::isFileExists(dir.file("two.body").c_str()));
}

TEST_F(ReportToolTest, TextWritesAReportBackSoThatBuildGivesItsBytes)
{
    // The acts come first so that the start of the text written back is known.
    const std::string in = dir.write("every.txt", std::string(kActs) + kEveryType);
    ASSERT_EQ(run({"build", in, dir.file("first.report")}).status, 0);
    ASSERT_EQ(run({"text", dir.file("first.report"), dir.file("back.txt")}).status, 0);
    const std::string back = readWholeFile(dir.file("back.txt"));
    // Only the first 12 characters are compared. The rest may be spelled differently from the
    // input, as 0x7fffffff and 2147483647 are the same i32, so it is judged by building it again.
    EXPECT_EQ(back.compare(0, 12, "6004 i32 2 i"), 0) << back;
    ASSERT_EQ(run({"build", dir.file("back.txt"), dir.file("second.report")}).status, 0);
    EXPECT_EQ(bytesOf(dir.file("second.report")), bytesOf(dir.file("first.report")));
}

TEST_F(ReportToolTest, ABadInputExitsNamingItsLineAndWritesNothing)
{
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"a line that does not parse", "6004 i32 0\n6004 i32 zero\n", "bad.txt: line 2: "},
        {"an over-long text", "# one long name\n6001 u16 0 u8 0 u32 0 u32 0 str \"" + std::string(70000, 'n') + "\"\n",
         "bad.txt: line 2: a text of 70000 bytes is too long for its 16-bit count"},
        {"300 in a u8", "6001 u16 0 u8 300\n", "bad.txt: line 1: 300 is out of the range of u8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.write("bad.txt", c.text);
        // build and body use different parser functions, and both must refuse the input with the
        // same message.
        for (const char* command : {"build", "body"}) {
            const Outcome r = run({command, in, dir.file("out")});
            EXPECT_EQ(r.status, 1);
            // Searched as a part, because the full message begins with the tool's name and the
            // temporary folder's path.
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            // The cases share this output name, so one stray file would make the later checks fail
            // as well.
            EXPECT_FALSE(TQFile::isFileExists(dir.file("out").c_str()));
        }
    }
}

TEST_F(ReportToolTest, AnUnreadableInputOrAWrongUsageWritesNothing)
{
    // Reading happens before the commands part ways, so all three must fail alike on a file that
    // was not created.
    for (const char* command : {"build", "body", "text"}) {
        SCOPED_TRACE(command);
        const Outcome r = run({command, dir.file("missing.txt"), dir.file("out")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
        EXPECT_FALSE(TQFile::isFileExists(dir.file("out").c_str()));
    }
    // This input is valid, so the results below come from the arguments or the output path alone.
    const std::string in = dir.write("fine.txt", "6004 i32 0\n");
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({"build", in}).status, 2);
    EXPECT_EQ(run({"pack", in, dir.file("out")}).status, 2);
    // Parsing succeeds here and only the save fails, which gives status 1 instead of the 2 for
    // wrong usage.
    EXPECT_EQ(run({"build", in, dir.file("no-such-folder/out")}).status, 1);
}
