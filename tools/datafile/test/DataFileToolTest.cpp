// The datafile commands: names, round trips, wrong keys and wrong usage.
#include "DataFile.h"
#include "DataFileFixture.h"
#include "DataFileTool.h"
#include "TQFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// Runs the tool's commands inside the test process and checks status, streams and the files left
// behind. The run helper catches both streams as strings and returns them with the status, so a
// test can judge a command by one value. Tests that use files own a TempDir each, so the repeated
// names enc and dec do not clash. Expected ciphertext comes from the fixture's encipherDataFile,
// not from the tool.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& arguments)
{
    std::ostringstream out, err;
    int status = DataFileTool::run(arguments, out, err);
    return {status, out.str(), err.str()};
}
} // namespace

TEST(DataFileTool, NamePrintsTheDataFileName)
{
    Outcome r = run({"name", "i18n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, DataFile::nameOf("i18n") + "\n");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(r.out.rfind("common/config/", 0), 0u);
    // 14 characters of folder, 32 of digest and the newline make 47.
    EXPECT_EQ(r.out.size(), std::string("common/config/").size() + 32 + 1);
}

TEST(DataFileTool, EnciphersWithTheBuildsKeyAndDeciphersBack)
{
    TempDir dir;
    // The byte order mark, quotes and newline would show any text handling, as the bytes must come
    // back unchanged.
    const std::string plain = "\xEF\xBB\xBF\"str1\" = \"Hello\";\n";
    std::string in = dir.write("i18n.txt", plain);
    ASSERT_EQ(run({"encipher", in, dir.file("enc")}).status, 0);
    // Pins the ciphertext itself; the round trip alone would also pass if both directions shared a
    // wrong key.
    EXPECT_EQ(readWholeFile(dir.file("enc")), encipherDataFile(plain));
    ASSERT_EQ(run({"decipher", dir.file("enc"), dir.file("dec")}).status, 0);
    EXPECT_EQ(readWholeFile(dir.file("dec")), plain);
}

TEST(DataFileTool, AnotherKeyFailsToDecipherAndWritesNothing)
{
    TempDir dir;
    std::string in = dir.write("plain", "some text");
    ASSERT_EQ(run({"encipher", "--key", "123", in, dir.file("enc")}).status, 0);
    EXPECT_EQ(readWholeFile(dir.file("enc")), encipherDataFile("some text", "123"));

    // 124 is a well-formed key, so the option is accepted and the failure comes from the cipher:
    // status 1, not 2.
    Outcome wrong = run({"decipher", "--key", "124", dir.file("enc"), dir.file("dec")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, "datafile: " + dir.file("enc") +
                             " does not decipher with this key (a wrong key, a damaged file, or not a data file)\n");
    EXPECT_FALSE(TQFile::isFileExists(dir.file("dec").c_str()));

    // Now the output exists beforehand and the input was never enciphered. The failed run must
    // leave "kept" in place, and the run with the right key then replaces it.
    dir.write("dec", "kept");
    EXPECT_EQ(run({"decipher", dir.file("plain"), dir.file("dec")}).status, 1);
    EXPECT_EQ(readWholeFile(dir.file("dec")), "kept");
    EXPECT_EQ(run({"decipher", "--key", "123", dir.file("enc"), dir.file("dec")}).status, 0);
    EXPECT_EQ(readWholeFile(dir.file("dec")), "some text");
}

TEST(DataFileTool, WrongUsageAndUnreadableInputAreReported)
{
    TempDir dir;
    // Covers a missing or unknown command, too few and too many words, keys of two and four
    // digits, and a key option without its value. The names "in" and "out" need no files, because
    // usage is checked before anything is read.
    const std::vector<std::vector<std::string>> usage = {
        {}, {"name"}, {"name", "a", "b"}, {"shuffle", "a", "b"}, {"encipher", "in"},
        {"decipher", "--key", "12", "in", "out"}, {"encipher", "--key", "1234", "in", "out"}, {"encipher", "--key"},
    };
    for (const auto& arguments : usage) {
        Outcome r = run(arguments);
        // The empty case has no first word to print, hence the test before indexing.
        EXPECT_EQ(r.status, 2) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_FALSE(r.err.empty());
    }
    Outcome missing = run({"encipher", dir.file("missing"), dir.file("out")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "datafile: cannot read " + dir.file("missing") + "\n");
    std::string in = dir.write("in", "x");
    // The input reads and enciphers well, so this failure comes from saving into a folder that
    // does not exist.
    EXPECT_EQ(run({"encipher", in, dir.file("no/folder/out")}).status, 1);
}
