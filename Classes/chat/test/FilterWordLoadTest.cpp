// Loading the word list: the line rules, the byte-order mark, the line cap, and the failures that add nothing.
#include "DataFile.h"
#include "DataFileFixture.h"
#include "FilterWord.h"
#include "ParamName.h"
#include "PoolDrainingTest.h"
#include "TQPath.h"
#include "TempDir.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {
// Writes word list files into temporary resource roots, loads them with Init and compares the
// resulting word map, keyed by a word's first character, with the expected one. The table cases go
// through the fixture's enciphering helper, while the later tests also place raw bytes under the
// installed name to make loads fail. Because a filter keeps its words from one Init to the next,
// several tests load more than once and compare with the map from before. The last test leaves
// files aside and checks how the shared instance is made, found and purged.
const std::string kBom = "\xEF\xBB\xBF";
const char* const kLogical = "sensitive_word";

// Gives the map key of a word that starts with a multi-byte character; an ASCII word's key is just
// its letter, as in {'f', ...}. GetKey moves the position it is handed, so it needs a variable
// here.
long long keyOf(const std::string& word)
{
    std::size_t position = 0;
    return FilterWord::GetKey(position, word);
}

// When loaded is false, words is empty: a refused file must add nothing, not even the lines before
// the fault.
struct LoadCase {
    const char* name;
    std::string plaintext;
    bool loaded;
    FilterWord::WordMap words;
};

// GoogleTest finds this overload through the type's namespace and shows the case name instead of a
// dump of the struct's bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// Starts at w1, because the caller puts w0 on the line with the mark: a count of 2 gives
// "w1\nw2\n".
std::string numberedLines(int count)
{
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines += "w" + std::to_string(i) + "\n";
    return lines;
}

// Holds count + 1 words, since w0 comes on top of w1 to w<count>.
std::vector<std::string> numberedWords(int count)
{
    std::vector<std::string> words{"w0"};
    for (int i = 1; i <= count; ++i)
        words.push_back("w" + std::to_string(i));
    return words;
}

// In the first case " Foo \r" loses its carriage return and then its spaces, "FOO" is a duplicate,
// and "foo\r " ends in a space, so its carriage return is kept as part of the word. A line is cut
// at 255 bytes, and on the first line the 3 bytes of the mark count, which leaves 252. The last
// case offers w0, w1 to w10003 and x; the load stops after w10002. The table must stay below kBom,
// which has to be constructed first.
const LoadCase kLoadCases[] = {
    {"carriage return, spaces and case",
     kBom + " Foo \r\nFOO\n   \nfoo\r \n", true, {{'f', {"foo", "foo\r"}}}},
    {"carriage return line ends", kBom + "ab\r\ncd\r\n", true, {{'a', {"ab"}}, {'c', {"cd"}}}},
    {"a last line without a line feed", kBom + "\nlast", true, {{'l', {"last"}}}},
    {"words keep file order in their list", kBom + "zeta\nalpha\nzulu\nzeta\n", true,
     {{'a', {"alpha"}}, {'z', {"zeta", "zulu"}}}},
    {"non-ASCII letters keep their case", kBom + "B\xC3\xA4r\nb\xC3\x84R\n\xE8\xB5\x8C\xE5\x8D\x9A\n", true,
     {{'b', {"b\xC3\xA4r", "b\xC3\x84r"}}, {keyOf("\xE8\xB5\x8C"), {"\xE8\xB5\x8C\xE5\x8D\x9A"}}}},
    {"a NUL ends the word", kBom + std::string("ab\0cd\n", 6), true, {{'a', {"ab"}}}},
    {"the mark alone", kBom, true, {}},
    {"the mark and empty lines", kBom + "\n\r\n \n", true, {}},
    {"the first line without the mark", "foo\nbar\n", false, {}},
    {"the mark on the second line only", "foo\n" + kBom + "bar\n", false, {}},
    {"an empty first line", "\n" + kBom + "foo\n", false, {}},
    {"a first line shorter than the mark", "\xEF\xBB", false, {}},
    {"an over-long line keeps its head", kBom + "\n" + std::string(300, 'a') + "\nnext\n", true,
     {{'a', {std::string(255, 'a')}}, {'n', {"next"}}}},
    {"an over-long first line counts the mark", kBom + std::string(300, 'b') + "\nc\n", true,
     {{'b', {std::string(252, 'b')}}, {'c', {"c"}}}},
    {"10002 lines after the first one", kBom + "w0\n" + numberedLines(10003) + "x\n", true,
     {{'w', numberedWords(10002)}}},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class FilterWordLoad : public PoolDrainingTest, public ::testing::WithParamInterface<LoadCase> {};
} // namespace

TEST_P(FilterWordLoad, TakesTheWordsOfTheFile)
{
    TempResourceRoots roots;
    writeInstalledDataFile(roots, kLogical, GetParam().plaintext);
    FilterWord filter;
    EXPECT_EQ(filter.Init(), GetParam().loaded);
    // Compared for refused files too, where the map of the new filter must still be empty.
    EXPECT_EQ(filter.getWordMap(), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterWordLoad, ::testing::ValuesIn(kLoadCases), ParamName<LoadCase>());

namespace {
class FilterWordFile : public PoolDrainingTest {
protected:
    TempResourceRoots roots;
    // The name under which Init finds the list. Tests that supply their own bytes must write to
    // it, not to the logical name.
    const std::string name = DataFile::nameOf(kLogical);
};
} // namespace

// The cipher text comes from a separate Python script, so an error shared by the enciphering
// helper and the reader cannot cancel itself out here.
TEST_F(FilterWordFile, ReadsAListEncipheredByTheReferenceCipher)
{
    TempDir scratch;
    const std::string plain = scratch.write("plain", kBom + "Spam\nEggs\r\n");
    // The timeout turns a hanging script into a non-zero status, which the next check reports.
    const std::string command = "timeout 60 python3 " + std::string(QEL_SOURCE_DIR) +
        "/Classes/core/test/xxtea_reference.py encrypt " + DataFile::key() + " '" + plain + "' '" +
        scratch.file("cipher") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    roots.writeResource(name, readWholeFile(scratch.file("cipher")));
    FilterWord filter;
    EXPECT_TRUE(filter.Init());
    EXPECT_EQ(filter.getWordMap(), (FilterWord::WordMap{{'e', {"eggs"}}, {'s', {"spam"}}}));
}

// One filter goes through all the broken files, each overwriting the one before under the same
// name. The case with another key picks "456" if the real key happens to be "123", so the two
// always differ.
TEST_F(FilterWordFile, AFileThatCannotBeReadAddsNothingAndKeepsTheWordsLoaded)
{
    // Each answers false, and what an earlier load took stays.
    const std::pair<const char*, std::string> broken[] = {
        {"not cipher text", "these bytes were never enciphered"},
        {"too short to decipher", std::string("\x01\x02\x03\x04", 4)},
        {"an empty file", ""},
        {"enciphered under another key", encipherDataFile(kBom + "x\n", DataFile::key() == "123" ? "456" : "123")},
    };
    writeInstalledDataFile(roots, kLogical, kBom + "kept\n");
    FilterWord filter;
    ASSERT_TRUE(filter.Init());
    // A copy, not a reference: a reference would follow the filter's own map, and the comparisons
    // below would hold whatever Init did.
    const FilterWord::WordMap loaded = filter.getWordMap();
    for (const auto& [what, bytes] : broken) {
        SCOPED_TRACE(what);
        roots.writeResource(name, bytes);
        EXPECT_FALSE(filter.Init());
        EXPECT_EQ(filter.getWordMap(), loaded);
    }
    // Unlike the files above, this one goes through the regular helper, and what refuses it is the
    // missing mark on the first line.
    writeInstalledDataFile(roots, kLogical, "no mark\n");
    EXPECT_FALSE(filter.Init());
    EXPECT_EQ(filter.getWordMap(), loaded);
}

// The second attempt has valid contents but sits under the plain logical path, which shows that
// the lookup does not fall back to that path.
TEST_F(FilterWordFile, AMissingFileAnswersFalse)
{
    FilterWord filter;
    EXPECT_FALSE(filter.Init());
    EXPECT_TRUE(filter.getWordMap().empty());
    roots.writeResource("common/config/sensitive_word", encipherDataFile(kBom + "x\n")); // not the digest name
    EXPECT_FALSE(filter.Init());
    EXPECT_TRUE(filter.getWordMap().empty());
}

// Duplicates are judged against the words already held, not just within one file. After the second
// file, 'o' still lists "one" once, and 't' has "ten" and "too" appended behind "two" and "three".
TEST_F(FilterWordFile, LoadingAgainAddsOnlyNewWords)
{
    writeInstalledDataFile(roots, kLogical, kBom + "one\ntwo\nthree\n");
    FilterWord filter;
    ASSERT_TRUE(filter.Init());
    const FilterWord::WordMap first = filter.getWordMap();
    ASSERT_TRUE(filter.Init());
    EXPECT_EQ(filter.getWordMap(), first);

    writeInstalledDataFile(roots, kLogical, kBom + "ten\none\ntoo\n");
    ASSERT_TRUE(filter.Init());
    EXPECT_EQ(filter.getWordMap(), (FilterWord::WordMap{{'o', {"one"}}, {'t', {"two", "three", "ten", "too"}}}));
}

TEST_F(FilterWordFile, TheDemoListLoadsFromTheBuiltResources)
{
    // From here the lookup goes to the built demo resources instead of the fixture's temporary
    // folders.
    TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES);
    FilterWord filter;
    ASSERT_TRUE(filter.Init());
    EXPECT_TRUE(filter.HasFilterWord("you are a SpamBot"));
    EXPECT_FALSE(filter.HasFilterWord("hello, well met"));
}

TEST(FilterWordSingleton, TheClassPointerIsTheSharedInstance)
{
    // Holds only if no earlier test in the same process left a shared instance behind, so a test
    // that makes one must purge it.
    EXPECT_EQ(FilterWord::_singleton, nullptr);
    FilterWord* made = FilterWord::getSingleton();
    EXPECT_EQ(FilterWord::_singleton, made);
    EXPECT_EQ(FilterWord::getSingleton(), made);
    EXPECT_TRUE(made->getWordMap().empty()); // nothing loaded, so every text passes
    EXPECT_FALSE(made->HasFilterWord("anything"));
    FilterWord::purgeSingleton();
    EXPECT_EQ(FilterWord::_singleton, nullptr);

    // A user that makes the instance itself, as the chat window's send does, is found by the others.
    FilterWord::_singleton = new FilterWord();
    EXPECT_EQ(FilterWord::getSingleton(), FilterWord::_singleton);
    // The purge also clears a pointer that was assigned by hand, which leaves the class as the
    // test found it.
    FilterWord::purgeSingleton();
    EXPECT_EQ(FilterWord::_singleton, nullptr);
}
