// The battle processor's state: its accessors, the end of a battle, the owned result and the speed factor.
#include "BattleMessageProcessor.h"

#include "DecimalCommaLocale.h"
#include "EnumStaticTable.h"
#include "PoolDrainingTest.h"
#include "StaticTable.h"
#include "TQDataTransStream.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdlib>

namespace {
// A stand-in for the scene: the processor only keeps the pointer.
BattleScene* someScene()
{
    // A static object gives the same non-null address on every call, so a test can compare the
    // pointer it set with the one it gets back. Nothing may be read through it as a scene.
    static char scene;
    return reinterpret_cast<BattleScene*>(&scene);
}

// A result message that tells when it is freed.
class CountedResult : public TQDataTransStream {
public:
    explicit CountedResult(int& freed) : TQDataTransStream(6005), m_freed(freed) {}
    ~CountedResult() override { ++m_freed; }

private:
    // The counter belongs to the test body, so the message has to be freed before that body
    // returns; the purge in TearDown would come too late.
    int& m_freed;
};

class BattleMessageProcessorTest : public PoolDrainingTest {
protected:
    // Both singletons outlive a test, so without the purges the next one would start with this
    // one's scene, result and table records. Some tests purge the processor themselves, so this
    // must also work when none is left.
    void TearDown() override
    {
        BattleMessageProcessor::purgeSingleton();
        StaticTable::purgeSingleton();
        PoolDrainingTest::TearDown();
    }

    BattleMessageProcessor* processor() { return BattleMessageProcessor::getSingleton(); }

    // Puts a global_config record with the key and content in the store.
    static void setConfig(int key, const char* content)
    {
        putTableRecord(EnumStaticTable_GlobalConfig, {std::to_string(key), "0", content});
    }
};
} // namespace

TEST_F(BattleMessageProcessorTest, StartsEmptyAndKeepsWhatIsSet)
{
    BattleMessageProcessor* p = processor();
    EXPECT_EQ(BattleMessageProcessor::_singleton, p);
    EXPECT_EQ(BattleMessageProcessor::getSingleton(), p) << "one processor";
    EXPECT_EQ(p->getBattleScene(), nullptr);
    EXPECT_EQ(p->getCheckpoint(), 0);
    EXPECT_EQ(p->getReport(), "");
    EXPECT_EQ(p->getPlotID(), 0);
    EXPECT_EQ(p->getResult(), nullptr);
    EXPECT_EQ(p->getMultiple(), 0);

    p->setBattleScene(someScene());
    p->setCheckpoint(1203);
    p->setReport("r_77");
    p->setPlotID(13);
    p->setMultiple(2);
    EXPECT_EQ(p->getBattleScene(), someScene());
    EXPECT_EQ(p->getCheckpoint(), 1203);
    EXPECT_EQ(p->getReport(), "r_77");
    EXPECT_EQ(p->getPlotID(), 13);
    EXPECT_EQ(p->getMultiple(), 2);

    BattleMessageProcessor::purgeSingleton();
    EXPECT_EQ(BattleMessageProcessor::_singleton, nullptr);
}

TEST_F(BattleMessageProcessorTest, NoSceneEndsThePlotAndFreesTheResult)
{
    int freed = 0;
    BattleMessageProcessor* p = processor();
    p->setBattleScene(someScene());
    p->setPlotID(9);
    p->setResult(new CountedResult(freed));
    // A non-null scene must leave the plot and the result alone; only the null one below clears
    // them.
    p->setBattleScene(someScene());
    EXPECT_EQ(p->getPlotID(), 9) << "a scene set again ends nothing";
    EXPECT_NE(p->getResult(), nullptr);

    p->setBattleScene(nullptr);
    EXPECT_EQ(p->getBattleScene(), nullptr);
    EXPECT_EQ(p->getPlotID(), 0);
    EXPECT_EQ(p->getResult(), nullptr);
    EXPECT_EQ(freed, 1);
}

TEST_F(BattleMessageProcessorTest, AResultReplacedOrLeftAtTheEndIsFreed)
{
    int freedFirst = 0;
    int freedSecond = 0;
    BattleMessageProcessor* p = processor();
    auto* first = new CountedResult(freedFirst);
    p->setResult(first);
    // If the setter freed its old pointer without comparing, it would now hold a freed message.
    p->setResult(first);
    EXPECT_EQ(freedFirst, 0) << "the result it holds is kept when set again";
    auto* second = new CountedResult(freedSecond);
    p->setResult(second);
    EXPECT_EQ(freedFirst, 1);
    EXPECT_EQ(p->getResult(), second);
    // Purged here and not left to TearDown, because freedSecond must still exist when the
    // destructor counts.
    BattleMessageProcessor::purgeSingleton();
    EXPECT_EQ(freedSecond, 1) << "the processor owns its result";
}

TEST_F(BattleMessageProcessorTest, SpeedFactorFollowsTheStepTheSceneAndTheConfiguredText)
{
    // With a scene, step 1 reads key 10115 and step 2 reads 10116, and the third of exactly three
    // pieces is the speed. Without a scene key 8005 is read, but the step still decides how the
    // text is taken: at step 2 "0_0_3" gives 3, while "3" has one piece and gives 1.
    const struct {
        const char* name;
        int multiple;
        bool scene;
        int key;  // the key read; every other key holds "7_7_7"
        bool present;
        const char* content;
        // Text that yields no finite number above 0 gives 1. The other speeds, such as 2.25, are
        // exact in binary, so they can be compared with plain equality.
        float speed;
    } cases[] = {
        {"three pieces at step 1", 1, true, 10115, true, "10_5_1.5", 1.5f},
        {"two pieces", 1, true, 10115, true, "10_5", 1.0f},
        {"four pieces", 1, true, 10115, true, "10_5_1.5_2", 1.0f},
        {"step 2 reads its own key", 2, true, 10116, true, "30_8_2.25", 2.25f},
        {"normal step", 0, true, 8005, true, "1.25", 1.25f},
        {"normal step with 0", 0, true, 8005, true, "0", 1.0f},
        {"a step below 0 is normal", -3, true, 8005, true, "1.75", 1.75f},
        {"without a scene step 2 reads 8005 as three pieces", 2, false, 8005, true, "0_0_3", 3.0f},
        {"without a scene step 2 and one piece", 2, false, 8005, true, "3", 1.0f},
        {"missing record", 1, true, 10115, false, "", 1.0f},
        {"missing record at the normal step", 0, false, 8005, false, "", 1.0f},
        {"empty text", 0, true, 8005, true, "", 1.0f},
        {"negative", 0, true, 8005, true, "-2", 1.0f},
        {"negative third piece", 1, true, 10115, true, "1_1_-2", 1.0f},
        {"nan", 0, true, 8005, true, "nan", 1.0f},
        {"inf", 0, true, 8005, true, "inf", 1.0f},
        {"inf third piece", 1, true, 10115, true, "1_1_inf", 1.0f},
        {"beyond a float", 0, true, 8005, true, "1e300", 1.0f},
        {"a step whose key leaves the int range", INT_MAX, true, 0, false, "", 1.0f},
    };
    // The table is run twice, first in the locale the test starts with and then with a decimal
    // comma.
    auto check = [this, &cases]() {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Drops the records of the row before, which would otherwise make a "missing record"
            // row find one.
            StaticTable::purgeSingleton();
            // A record under every other key tells a wrong key apart from a missing one.
            for (int key : {8005, 10115, 10116}) {
                // At a step that splits the text, a wrong key would give 7, a speed no row
                // expects.
                if (key != c.key)
                    setConfig(key, "7_7_7");
            }
            if (c.present)
                setConfig(c.key, c.content);
            // The scene goes first because a null one ends the battle; the step set after it is
            // the one getSpeed sees.
            processor()->setBattleScene(c.scene ? someScene() : nullptr);
            processor()->setMultiple(c.multiple);
            EXPECT_EQ(processor()->getSpeed(), c.speed);
        }
    };
    check();

    DecimalCommaLocale comma;
    // The first pass is already done, so a machine without such a locale misses only the second.
    if (comma.name().empty())
        GTEST_SKIP() << comma.unavailable();
    ASSERT_NE(std::setlocale(LC_NUMERIC, comma.name().c_str()), nullptr);
    // With a decimal point still in force strtod would stop at the comma and return 0, and the
    // second pass would prove nothing.
    ASSERT_EQ(std::strtod("0,5", nullptr), 0.5) << "the process reads numbers with a decimal comma now";
    // The texts keep their point: "1.25" must still give 1.25, where a parse bound to the locale
    // would stop at the point and give 1.
    check();
}
