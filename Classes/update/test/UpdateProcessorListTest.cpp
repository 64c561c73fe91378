// The version list as the processor reads it: the installed resource version, an entry's texts and the order
// of the list's keys.
#include "UpdateProcessor.h"

#include "EngineLog.h"
#include "EngineString.h"
#include "PoolDrainingTest.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {
// Each test gets a quiet log and, through the purge in TearDown, a processor that no earlier test
// has touched. The singleton is let go before the base class tears down.
class UpdateProcessorListTest : public PoolDrainingTest {
protected:
    void SetUp() override { EngineLog::setEcho(false); }
    void TearDown() override
    {
        UpdateProcessor::purgeSingleton();
        PoolDrainingTest::TearDown();
    }
};

// The flag present keeps a missing file apart from an empty one: the first counts as version 1,
// the second as 0. The content is ignored while present is false.
struct VersionCase {
    const char* name;
    bool present;
    std::string content;
    int version;
};

TEST_F(UpdateProcessorListTest, TheResourceVersionIsTheLeadingNumberOfTheFirstLine)
{
    const VersionCase cases[] = {
        {"missing file", false, "", 1},
        {"plain", true, "12\n", 12},
        {"carriage return", true, "7\r\n13\n", 7},
        {"trailing letters", true, "12abc\n", 12},
        {"no number", true, "abc\n", 0},
        {"empty", true, "", 0},
        {"second line only", true, "\n40\n", 0},
        // Longer than the line buffer: read up to its end, saturating, never past it.
        {"2000 digits", true, std::string(2000, '9') + "\n", INT_MAX},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempResourceRoots roots;
        // The file must be in place before getSingleton() is first called in a round; the purge at
        // the round's end makes the next one start with a new processor.
        if (c.present)
            roots.writeResource("common/version.txt", c.content);
        EXPECT_EQ(UpdateProcessor::getSingleton()->getResVer(), c.version);
        UpdateProcessor::purgeSingleton();
    }
}

TEST_F(UpdateProcessorListTest, AnEntrysTextsAreEmptyWhereItHoldsNone)
{
    auto* entry = new StringObjectDictionary();
    entry->autorelease();
    entry->setObject(EngineString::create("http://127.0.0.1/r11.zip"), "resUrl");
    auto* nested = new StringObjectDictionary();
    nested->autorelease();
    entry->setObject(nested, "nested");

    UpdateProcessor* processor = UpdateProcessor::getSingleton();
    EXPECT_STREQ(processor->valueForKey("resUrl", entry), "http://127.0.0.1/r11.zip");
    EXPECT_STREQ(processor->valueForKey("size", entry), "");
    // The key exists here, but its value is a dictionary and not a text, so it must read like a
    // missing one.
    EXPECT_STREQ(processor->valueForKey("nested", entry), "");
    EXPECT_STREQ(processor->valueForKey("resUrl", nullptr), "");
}

TEST_F(UpdateProcessorListTest, KeysSortByTheirLeadingDecimalValue)
{
    std::vector<std::string> keys = {"10", "99999999999", "9", "11", "abc", "-3", "8x"};
    // The keys count as 10, 99999999999, 9, 11, 0, -3 and 8. Compared as texts, "10" would come
    // before "9"; and the largest exceeds a 32-bit int, yet must stay last.
    std::stable_sort(keys.begin(), keys.end(), &UpdateProcessor::check_value);
    EXPECT_EQ(keys, (std::vector<std::string>{"-3", "abc", "8x", "9", "10", "11", "99999999999"}));
}
} // namespace
