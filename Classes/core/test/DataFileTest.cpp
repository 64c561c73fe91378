// Data-file names, the key setting and reading enciphered files through the resolver.
#include "DataFile.h"
#include "DataFileFixture.h"
#include "EngineLog.h"
#include "PoolDrainingTest.h"
#include "TQInputStream.h"
#include "TQString.h"
#include "TempResourceRoots.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
std::string firstLine(TQInputStream* stream)
{
    char line[64];
    return stream && stream->readLine(line, sizeof line - 1) ? line : "<none>";
}
} // namespace

using DataFileTest = PoolDrainingTest;

TEST_F(DataFileTest, NamesAreTheDigestOfTheLogicalNameUnderCommonConfig)
{
    EXPECT_EQ(DataFile::nameOf(""), "common/config/d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(DataFile::nameOf("abc"), "common/config/900150983cd24fb0d6963f7d28e17f72");
    TempResourceRoots roots;
    // Asked before the file is written as well as after, so a lookup that failed must not be
    // remembered as the answer for that name.
    EXPECT_EQ(DataFile::resolve("i18n"), nullptr);
    std::string path = writeInstalledDataFile(roots, "i18n", "x");
    TQString* resolved = DataFile::resolve("i18n");
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->toStdString(), path);
}

TEST_F(DataFileTest, ReadsAndDeciphersAWholeFile)
{
    TempResourceRoots roots;
    std::string path = writeInstalledDataFile(roots, "network_config", "\"UpdateUrl\" = \"http://u\";\nsecond");
    TQInputStream* stream = DataFile::streamWithFile(path.c_str());
    EXPECT_EQ(firstLine(stream), "\"UpdateUrl\" = \"http://u\";");
    EXPECT_EQ(firstLine(stream), "second");
}

TEST_F(DataFileTest, MissingShortAndForeignFilesGiveNoStream)
{
    TempResourceRoots roots;
    // The inputs fail at different points: no bytes at all, a single word, whole data under
    // another key, a cut after two words, and a path with no file. The third relies on the key in
    // force not being 999.
    const std::string cases[] = {
        roots.writeResource("empty", ""),
        roots.writeResource("four", "abcd"),
        roots.writeResource("other-key", encipherDataFile("plain text", "999")),
        roots.writeResource("truncated", encipherDataFile("plain text").substr(0, 8)),
        roots.resourceDir() + "missing",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(DataFile::streamWithFile(path.c_str()), nullptr);
    }
    EXPECT_EQ(DataFile::streamWithFile(nullptr), nullptr);
}

TEST_F(DataFileTest, TheEnvironmentOverridesTheBuiltInKey)
{
    // Taken before the variable is set, so the test expects an environment without DATA_FILE_KEY;
    // otherwise the comparison after unsetenv would use the wrong value.
    const std::string builtIn = DataFile::key();
    EXPECT_TRUE(DataFile::isValidKey(builtIn.c_str()));
    TempResourceRoots roots;
    std::string path = roots.writeResource("f", encipherDataFile("with 123", "123"));

    ::setenv("DATA_FILE_KEY", "123", 1);
    // The variable is set after key() has already answered once, so the setting has to be read
    // anew and not kept from the first call.
    EXPECT_EQ(DataFile::key(), "123");
    EXPECT_EQ(firstLine(DataFile::streamWithFile(path.c_str())), "with 123");

    ::unsetenv("DATA_FILE_KEY");
    EXPECT_EQ(DataFile::key(), builtIn);
    // Where the built-in key happens to be 123, the file stays readable without the variable, and
    // the check would fail for no reason.
    if (builtIn != "123") {
        EXPECT_EQ(DataFile::streamWithFile(path.c_str()), nullptr);
    }
}

TEST_F(DataFileTest, AnInvalidKeyInTheEnvironmentIsReportedWithoutItsValue)
{
    EngineLog::setEcho(false);
    const std::string builtIn = DataFile::key();
    // One value too short, one too long, one with a letter, and one that is set but empty: they
    // must all fall back to the built-in key.
    for (const char* invalid : {"12", "1234", "12x", ""}) {
        ::setenv("DATA_FILE_KEY", invalid, 1);
        EXPECT_EQ(DataFile::key(), builtIn) << invalid;
    }
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("DataFile: DATA_FILE_KEY in the environment is not three decimal digits; the "
                                    "built-in key is used"));
    for (const std::string& line : EngineLog::recentLines()) {
        EXPECT_EQ(line.find("12x"), std::string::npos);
        // Neither the rejected text nor the key used in its place may be logged. The search covers
        // whole lines, so an unrelated recent line holding the same three digits would fail here
        // too.
        EXPECT_EQ(line.find(builtIn), std::string::npos);
    }
}
