// Property lists: a sheet written by Python's plistlib, and malformed input.
#include "AutoreleasePool.h"
#include "EngineString.h"
#include "FileUtils.h"
#include "Geometry.h"
#include "PropertyList.h"
#include "TempDir.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

namespace {
// Reads property lists from a fixture, from literal XML and through FileUtils, and checks the
// objects that come out. parse answers a dictionary or null, and stringAt and dictAt look up one
// key in it with a checked cast, so a value of the wrong type shows as missing instead of being
// misread. The tests assert that a dictionary is not null before they look inside it. Results are
// never released by hand: the pool drained after each test frees them.
std::string fixture(const char* name) { return readWholeFile(std::string(QEL_SOURCE_DIR) + "/platform/engine/test/data/" + name); }

StringObjectDictionary* parse(const std::string& xml) { return PropertyList::dictionaryFromData(xml.data(), xml.size()); }

std::string stringAt(StringObjectDictionary* d, const std::string& key)
{
    auto* s = dynamic_cast<EngineString*>(d->objectForKey(key));
    // An absent key and a present but empty string stay apart this way.
    return s ? s->getString() : "<missing>";
}

StringObjectDictionary* dictAt(StringObjectDictionary* d, const std::string& key)
{
    return dynamic_cast<StringObjectDictionary*>(d->objectForKey(key));
}

struct PropertyListTest : ::testing::Test {
    // Pointers into a parsed list are good only until this drain, so no test may keep one longer.
    void TearDown() override { AutoreleasePool::shared().drain(); }
};
} // namespace

TEST_F(PropertyListTest, PlistlibSheetReadsBackWithItsFramesFlagsAndRectangles)
{
    StringObjectDictionary* root = parse(fixture("sheet.plist"));
    ASSERT_NE(root, nullptr);
    StringObjectDictionary* frames = dictAt(root, "frames");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->count(), 2u);
    StringObjectDictionary* hero = dictAt(frames, "hero.png");
    ASSERT_NE(hero, nullptr);
    // Flags arrive as strings, "1" for true and "0" for false, and numbers keep their text, as the
    // scale of "1.5" below shows.
    EXPECT_EQ(stringAt(hero, "rotated"), "1");
    EXPECT_EQ(stringAt(dictAt(frames, "coin.png"), "rotated"), "0");
    EXPECT_EQ(RectFromString(stringAt(hero, "frame")), Rect(2, 4, 30, 20));
    EXPECT_EQ(RectFromString(stringAt(hero, "sourceColorRect")), Rect(3, 0, 30, 20));
    EXPECT_EQ(SizeFromString(stringAt(hero, "sourceSize")), Size(34, 24));

    StringObjectDictionary* metadata = dictAt(root, "metadata");
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(stringAt(metadata, "format"), "2");
    EXPECT_EQ(stringAt(metadata, "scale"), "1.5");

    auto* list = dynamic_cast<EngineArray*>(root->objectForKey("list"));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> items;
    // The cast is unchecked and relies on the parser giving text, numbers and flags one string
    // type.
    for (EngineObject* item : list->data())
        items.push_back(static_cast<EngineString*>(item)->getString());
    EXPECT_EQ(items, (std::vector<std::string>{"a", "7", "2.5", "0"}));
}

TEST_F(PropertyListTest, ArrayRootsReadOnlyAsArrays)
{
    std::string xml = "<plist><array><string>x</string><dict><key>k</key><integer>3</integer></dict></array></plist>";
    EngineArray* array = PropertyList::arrayFromData(xml.data(), xml.size());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(stringAt(static_cast<StringObjectDictionary*>(array->objectAtIndex(1)), "k"), "3");
    // The same text is sound as an array, so the null comes from the kind of root alone.
    EXPECT_EQ(parse(xml), nullptr);
}

TEST_F(PropertyListTest, MalformedListsAnswerNull)
{
    std::string deep;
    // The loop includes its bound, so it opens maxDepth + 2 dictionaries. They are all closed
    // again below, which leaves the depth as the only fault.
    for (int i = 0; i <= PropertyList::maxDepth + 1; ++i)
        deep += "<dict><key>k</key>";
    deep += "<string>x</string>";
    for (int i = 0; i <= PropertyList::maxDepth + 1; ++i)
        deep += "</dict>";
    const std::string full = fixture("sheet.plist");
    // One fault in each text, so a failure names the rule that let it through.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated", full.substr(0, full.size() / 2)},
        {"not xml", "{ \"frames\": {} }"},
        {"empty", ""},
        {"unclosed element", "<plist><dict><key>a</key><string>b</dict></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>b</string></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><colour>red</colour></dict></plist>"},
        {"two roots", "<plist><dict/><dict/></plist>"},
        {"too deep", "<plist>" + deep + "</plist>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.second), nullptr) << c.first;
    // Null data with length 0 must be answered without being read.
    EXPECT_EQ(PropertyList::dictionaryFromData(nullptr, 0), nullptr);
}

TEST_F(PropertyListTest, FirstOfTwoEqualKeysWins)
{
    StringObjectDictionary* root = parse("<plist><dict><key>a</key><string>1</string><key>a</key><string>2</string>"
                                         "<key>e</key><string/></dict></plist>");
    ASSERT_NE(root, nullptr);
    // The later value is skipped and the list is still accepted; a repeated key is no error.
    EXPECT_EQ(stringAt(root, "a"), "1");
    EXPECT_EQ(stringAt(root, "e"), "");
}

TEST(EngineStringTest, NumbersReadLikeDecimalTextsWhateverTheLocale)
{
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        bool asBool;
    };
    // Blanks in front and letters behind a number are skipped, and fractions are cut: "2.75" gives
    // 2. Values past the int range stop at 2147483647. "true" is a true flag though its number is
    // 0, and "nan" reads as 0, not as a NaN.
    const Case cases[] = {{"42", 42, 42, true},     {" -7px", -7, -7, true},          {"2.75", 2, 2.75, true},
                          {"", 0, 0, false},        {"abc", 0, 0, false},             {"true", 0, 0, true},
                          {"+3", 3, 3, true},       {"99999999999", 2147483647, 99999999999.0, true},
                          {"0", 0, 0, false},       {"nan", 0, 0, false}};
    for (const Case& c : cases) {
        EngineString s(c.text);
        EXPECT_EQ(s.intValue(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(s.doubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(s.boolValue(), c.asBool) << c.text;
    }
}

TEST_F(PropertyListTest, FileUtilsReadsListsThroughTheResolver)
{
    TempResourceRoots roots;
    roots.writeResource("common/list.plist", fixture("sheet.plist"));
    StringObjectDictionary* root = FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile("common/list.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dictAt(root, "frames"), nullptr);
    // The path would lead back to the file that was just read, yet a step through the parent
    // folder is refused.
    EXPECT_EQ(FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile("common/../common/list.plist"), nullptr);
    EXPECT_EQ(FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile("common/none.plist"), nullptr);
}
