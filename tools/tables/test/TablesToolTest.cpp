// The tables command: readable tables into enciphered, digest-named data files, and what it refuses.
#include "TablesTool.h"

#include "DataFile.h"
#include "DataFileFixture.h"
#include "TQFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// Runs the whole command in process on argument lists, then looks at the exit status, the messages
// and the files left behind. Readable tables go into one temporary folder and data files into
// another. Output paths come from DataFile::nameOf, as in the tool itself, so no digest is spelled
// out here. Expected content is enciphered by a fixture helper and compared with the whole file.
struct Outcome {
    int status;
    std::string err;
};

Outcome run(const std::vector<std::string>& arguments)
{
    std::ostringstream out, err;
    const int status = TablesTool::run(arguments, out, err);
    // Checked on every run through this helper, so no test here passes if the tool writes to its
    // standard output.
    EXPECT_EQ(out.str(), "");
    return {status, err.str()};
}

class TablesToolTest : public ::testing::Test {
protected:
    std::string output(const std::string& logicalName) const { return root.file(DataFile::nameOf(logicalName.c_str())); }
    bool written(const std::string& logicalName) const { return TQFile::isFileExists(output(logicalName).c_str()); }

    // GoogleTest builds a new fixture for each test, so each has its own pair of folders objects
    // and written() is asked about its own root.
    TempDir sources;
    TempDir root;
};
} // namespace

TEST_F(TablesToolTest, BuildsEachTableIntoItsDataFile)
{
    const std::string texts = sources.write("load_txt.txt", "# id | text\n1 | Loading the map\n2 | Almost there\n");
    const std::string talk = sources.write("pk_npctalk.txt", "7 | Ready?\n");
    ASSERT_EQ(run({"build", root.path(), texts, talk}).status, 0);
    // The sources have spaces around the bars and no closing bar, so this also shows that the
    // normalised plaintext is what gets enciphered.
    EXPECT_EQ(readWholeFile(output("load_txt.txt")), encipherDataFile("1|Loading the map|\n2|Almost there|\n"));
    EXPECT_EQ(readWholeFile(output("pk_npctalk.txt")), encipherDataFile("7|Ready?|\n"));
}

TEST_F(TablesToolTest, TakesAnotherKeyAndNeverPrintsIt)
{
    const std::string texts = sources.write("load_txt.txt", "1 | one\n");
    const Outcome r = run({"build", "--key", "123", root.path(), texts});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(readWholeFile(output("load_txt.txt")), encipherDataFile("1|one|\n", "123"));

    // A key that is refused counts as wrong usage, status 2, and the message must not repeat it.
    const Outcome bad = run({"build", "--key", "12x", root.path(), texts});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.find("12x"), std::string::npos);
}

TEST_F(TablesToolTest, AFaultyTableStopsTheBuildBeforeAnythingIsWritten)
{
    const std::string good = sources.write("load_txt.txt", "1 | one\n");
    const std::string faulty = sources.write("pk_npctalk.txt", "# id | talk\n7 | | Ready?\n");
    // The good table comes first on purpose: a tool that wrote each table as soon as it was
    // converted would leave load_txt.txt behind.
    const Outcome r = run({"build", root.path(), good, faulty});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tables: " + faulty + ": line 2: cell 1 is empty\n");
    EXPECT_FALSE(written("load_txt.txt"));
    EXPECT_FALSE(written("pk_npctalk.txt"));
}

TEST_F(TablesToolTest, RefusesFilesThatAreNoDesignTable)
{
    const std::string unknown = sources.write("monsters.txt", "1 | one\n");
    Outcome r = run({"build", root.path(), unknown});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tables: " + unknown + ": \"monsters.txt\" is not the name of a design table\n");
    // The name is a known table but the file was never created, so the lookup passes and the read
    // fails.
    r = run({"build", root.path(), sources.file("load_txt.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tables: cannot read " + sources.file("load_txt.txt") + "\n");
}

TEST_F(TablesToolTest, WrongUsage)
{
    const std::string texts = sources.write("load_txt.txt", "1 | one\n");
    // In order: no arguments, another command, no ROOT, no TABLE, a key option without its value,
    // and a key with a ROOT but no TABLE.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"encipher", root.path(), texts}, {"build"}, {"build", root.path()},
          {"build", "--key"}, {"build", "--key", "123", root.path()}}) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err, "");
    }
    EXPECT_FALSE(written("load_txt.txt"));
}
