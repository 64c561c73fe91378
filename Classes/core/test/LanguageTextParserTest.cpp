// The line grammar of the texts and settings files, their limits, and the missing-file answers.
#include "AutoreleasePool.h"
#include "DataFile.h"
#include "DataFileFixture.h"
#include "LanguageTextParser.h"
#include "ParamName.h"
#include "PoolDrainingTest.h"
#include "TempResourceRoots.h"
#include "UserInfoSnapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// This marker is recognised by its address and not by its text, so the table has to use this very
// constant.
const char* const kAbsent = "<absent>";

// One small file and what must be found in it. A key can be listed as absent, which checks that a
// line was skipped and not merely that others were read.
struct GrammarCase {
    const char* name;
    std::string file;
    std::vector<std::pair<const char*, const char*>> expected; // key -> text, or kAbsent
};

// GoogleTest finds this function by its name and prints the case's name on a failure, in place of
// the raw bytes of the struct.
void PrintTo(const GrammarCase& c, std::ostream* out) { *out << c.name; }

const std::string kBom = "\xEF\xBB\xBF";

// Quotes lead the reading of a line: the key is the first quoted part, then comes an equals sign,
// then the next quoted part. So "k=1" may hold an equals sign, and words between the parts are
// passed over. A value whose closing quote is missing gives no entry, which is also why the NUL
// case loses str1: its line ends at "ab. That NUL is added as a separate string, because a literal
// would be cut at it.
const GrammarCase kGrammar[] = {
    {"key, equals, value and a semicolon", "\"str1\" = \"Hello\";\n", {{"str1", "Hello"}}},
    {"a later key replaces an earlier one", "\"str1\" = \"A\";\n\"str2\" = \"B\";\n\"str1\" = \"C\";\n",
     {{"str1", "C"}, {"str2", "B"}}},
    {"// before the first quote is a comment", "// \"str1\" = \"x\";\n  //\"str2\" = \"y\";\n",
     {{"str1", kAbsent}, {"str2", kAbsent}}},
    {"// inside the value is kept", "\"GmUrl\" = \"http://gm.example/x//y\";\n",
     {{"GmUrl", "http://gm.example/x//y"}}},
    {"// after the key", "\"str1\" // note = \"x\";\n", {{"str1", "x"}}},
    {"a comment block and the line that closes it",
     "\"str0\" = \"before\";\n/* block starts \"str1\" = \"in\";\n\"str2\" = \"in\";\n/* still in\n"
     "end */ \"str3\" = \"closing line\";\n\"str4\" = \"after\";\n",
     {{"str0", "before"}, {"str1", kAbsent}, {"str2", kAbsent}, {"str3", "closing line"}, {"str4", "after"}}},
    {"a block opened and closed on one line", "/* note */ \"str1\" = \"x\";\n\"str2\" = \"y\";\n",
     {{"str1", "x"}, {"str2", "y"}}},
    {"a closing mark outside a block is an ordinary line", "*/ \"str1\" = \"x\";\n", {{"str1", "x"}}},
    {"byte-order marks on any line", kBom + "\"str1\" = \"a\";\n" + kBom + "\"str2\" = \"b\";\n" + kBom + "// \"str3\" = \"c\";\n",
     {{"str1", "a"}, {"str2", "b"}, {"str3", kAbsent}}},
    {"a byte-order mark before a comment block", "\"str0\" = \"0\";\n" + kBom + "/*\n\"str1\" = \"x\";\n*/\n",
     {{"str0", "0"}, {"str1", kAbsent}}},
    {"a missing value", "\"str1\" =\n\"str2\" = \"open\n\"str3\" \"no equals\"\n\"str4\n",
     {{"str1", kAbsent}, {"str2", kAbsent}, {"str3", kAbsent}, {"str4", kAbsent}}},
    {"an empty value and text after the value", "\"str1\" = \"\";\n\"str2\"=\"v\" ; junk \"q\"\n",
     {{"str1", ""}, {"str2", "v"}}},
    {"carriage returns and spaces in keys", "\"str1\" = \"v\";\r\n\"a key\"  =  \"x y\"\r\n",
     {{"str1", "v"}, {"a key", "x y"}}},
    {"the value starts at the next quote after =", "\"k=1\" junk = junk \"v\"\n", {{"k=1", "v"}}},
    {"a NUL ends the line", "\"str1\" = \"ab" + std::string(1, '\0') + "cd\";\n\"str2\" = \"ok\"\n",
     {{"str1", kAbsent}, {"str2", "ok"}}},
    {"a last line without a line feed", "\"str1\" = \"a\";\n\"str2\" = \"end\"", {{"str2", "end"}}},
};

// This fixture has to derive from TestWithParam to get its cases, so it drains the autorelease
// pool itself.
class TextsGrammar : public ::testing::TestWithParam<GrammarCase> {
protected:
    void TearDown() override { AutoreleasePool::shared().drain(); }
};
} // namespace

TEST_P(TextsGrammar, ReadsTheEntriesOfTheLines)
{
    TempResourceRoots roots;
    writeInstalledDataFile(roots, "i18n", GetParam().file);
    LanguageTextParser parser;
    for (const auto& entry : GetParam().expected) {
        SCOPED_TRACE(entry.first);
        // For a missing key the parser hands back the caller's own pointer. Comparing addresses
        // tells that apart from a stored value that happens to have the same text as the key.
        if (entry.second == kAbsent)
            EXPECT_EQ(parser.valueOfKey(entry.first), entry.first);
        else
            EXPECT_STREQ(parser.valueOfKey(entry.first), entry.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, TextsGrammar, ::testing::ValuesIn(kGrammar), ParamName<GrammarCase>());

using LanguageTextParserTest = PoolDrainingTest;

TEST_F(LanguageTextParserTest, MissingFilesGiveKeysBackAndSettingsOne)
{
    TempResourceRoots roots;
    LanguageTextParser parser;
    const char* key = "str5120";
    EXPECT_EQ(parser.valueOfKey(key), key); // the caller's own pointer
    // A null key has no text to give back, so the answer is an empty string and the caller never
    // receives null.
    EXPECT_STREQ(parser.valueOfKey(nullptr), "");
    // Settings do not echo the key as texts do: a setting that is not found reads "1".
    EXPECT_STREQ(parser.valueOfKeyForUpdate("UpdateUrl"), "1");
    EXPECT_STREQ(parser.valueOfKeyForUpdate(nullptr), "1");
}

TEST_F(LanguageTextParserTest, AFileUnderAnotherKeyReadsNoLine)
{
    TempResourceRoots roots;
    // The file is there but was enciphered under a different key. What comes out of it forms no
    // entry, so the result is the same as for a missing file.
    roots.writeResource(DataFile::nameOf("i18n"), encipherDataFile("\"str1\" = \"x\";\n", "999"));
    LanguageTextParser parser;
    EXPECT_STREQ(parser.valueOfKey("str1"), "str1");
}

TEST_F(LanguageTextParserTest, SettingsAreReadWithoutMarksAndReplacedWhole)
{
    TempResourceRoots roots;
    writeInstalledDataFile(roots, "network_config",
                           "\"UpdateUrl\" = \"http://127.0.0.1:8080/update\";\n\"GmUrl\" = \"http://gm\";\n" + kBom + "// x\n");
    // The same key stands in both files with different values, so an answer taken from the wrong
    // file would show.
    writeInstalledDataFile(roots, "i18n", "\"UpdateUrl\" = \"a text, not a setting\";\n");
    LanguageTextParser parser;
    EXPECT_STREQ(parser.valueOfKeyForUpdate("UpdateUrl"), "http://127.0.0.1:8080/update");
    EXPECT_STREQ(parser.valueOfKeyForUpdate("GmUrl"), "http://gm");
    // An unknown key reads "1" even when the settings file was found.
    EXPECT_STREQ(parser.valueOfKeyForUpdate("str1"), "1");
    EXPECT_STREQ(parser.valueOfKey("UpdateUrl"), "a text, not a setting");

    std::string other = roots.writeResource("other", encipherDataFile("\"GmUrl\" = \"http://gm2\";\n"));
    parser.parseForUpdate(other.c_str());
    EXPECT_STREQ(parser.valueOfKeyForUpdate("GmUrl"), "http://gm2");
    // UpdateUrl was only in the first file. The second read drops the old entries instead of
    // merging, so it falls back to "1".
    EXPECT_STREQ(parser.valueOfKeyForUpdate("UpdateUrl"), "1");
}

TEST_F(LanguageTextParserTest, EveryReadOfTheSettingsPublishesGmUrlForOtherThreads)
{
    TempResourceRoots roots;
    EXPECT_EQ(UserInfoSnapshot::gmUrl(), "1") << "before the settings were ever read";
    writeInstalledDataFile(roots, "network_config", "\"GmUrl\" = \"http://gm\";\n");
    // Building the parser is enough to publish the address, as no look-up comes before the next
    // check.
    LanguageTextParser parser;
    EXPECT_EQ(UserInfoSnapshot::gmUrl(), "http://gm");

    std::string without = roots.writeResource("without", encipherDataFile("\"UpdateUrl\" = \"u\";\n"));
    parser.parseForUpdate(without.c_str());
    // A file without GmUrl resets the published address to "1", so other threads do not keep one
    // from settings that have been replaced.
    EXPECT_EQ(UserInfoSnapshot::gmUrl(), "1");
    parser.parseForUpdate(roots.resourceDir().append(DataFile::nameOf("network_config")).c_str());
    EXPECT_EQ(UserInfoSnapshot::gmUrl(), "http://gm");
}

TEST_F(LanguageTextParserTest, LinesAreCutAtTheirLimitAndTheRestDropped)
{
    TempResourceRoots roots;
    // The 12 are six for the quoted key, three for the equals sign with its spaces, two for the
    // quotes of the value and one for the line feed. The whole line is then exactly as long as the
    // limit.
    const std::string fits(LanguageTextParser::kTextLineLimit - 12, 't');  // "str1" = "..." is 12 more
    // The cut falls inside this value and takes its closing quote away, so the entry is dropped as
    // a whole and not stored shortened.
    const std::string tooLong(LanguageTextParser::kTextLineLimit, 't');
    writeInstalledDataFile(roots, "i18n",
                           "\"str1\" = \"" + fits + "\"\n\"str2\" = \"" + tooLong + "\"\n\"str3\" = \"next\"\n");
    // Settings have a limit of their own, so the same check is made with a value that is too long
    // for it. The 1000 characters of "b" fit.
    const std::string settingTooLong(LanguageTextParser::kSettingLineLimit, 's');
    writeInstalledDataFile(roots, "network_config",
                           "\"a\" = \"" + settingTooLong + "\"\n\"b\" = \"" + std::string(1000, 's') + "\"\n");
    LanguageTextParser parser;
    EXPECT_EQ(std::string(parser.valueOfKey("str1")), fits);
    EXPECT_STREQ(parser.valueOfKey("str2"), "str2");
    // The rest of the long line before it was skipped up to its line feed. Otherwise this entry
    // might be swallowed or misread.
    EXPECT_STREQ(parser.valueOfKey("str3"), "next");
    EXPECT_STREQ(parser.valueOfKeyForUpdate("a"), "1");
    EXPECT_EQ(std::string(parser.valueOfKeyForUpdate("b")), std::string(1000, 's'));
}

TEST_F(LanguageTextParserTest, ThePurgedSingletonReadsTheFilesAnew)
{
    TempResourceRoots roots;
    writeInstalledDataFile(roots, "i18n", "\"str1\" = \"installed\";\n");
    LanguageTextParser* first = LanguageTextParser::getSingleton();
    EXPECT_EQ(LanguageTextParser::_singleton, first);
    EXPECT_EQ(LanguageTextParser::getSingleton(), first);
    EXPECT_STREQ(first->valueOfKey("str1"), "installed");

    roots.writeDownload(DataFile::nameOf("i18n"), encipherDataFile("\"str1\" = \"updated\";\n"));
    // The newer download is already on disk, but the singleton keeps the entries it read before.
    EXPECT_STREQ(LanguageTextParser::getSingleton()->valueOfKey("str1"), "installed");
    // From here on `first` must not be used. The next getSingleton() reads again and prefers the
    // download over the installed file.
    LanguageTextParser::purgeSingleton();
    EXPECT_EQ(LanguageTextParser::_singleton, nullptr);
    EXPECT_STREQ(LanguageTextParser::getSingleton()->valueOfKey("str1"), "updated");
    // The last purge leaves no singleton behind that holds texts from this test's temporary
    // folders.
    LanguageTextParser::purgeSingleton();
}
