// The idle-battle vignette: its figures, the monsters that come back row after row, the coins and the clock.
#include "AFKNode.h"

#include "BattleFigher.h"
#include "BattleStage.h"
#include "Director.h"
#include "Scene.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "RandomSource.h"
#include "SeededRandomSource.h"
#include "StaticTable.h"
#include "TQLabel.h"
#include "TableCatalogue.h"
#include "TableSetFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
// Three more rows than the five monsters on show, so four kills are enough to use rows 5, 6 and 7
// and then wrap to row 0.
const int kMonsterRows = 8;

// The monster rows in table order, each looking like "m<row>".
void putMonsterRows(int rows)
{
    StaticTable::RecordArray* array = StaticTable::getSingleton()->setArrTable(EnumStaticTable_MonsterTemplate);
    for (int row = 0; row < rows; ++row) {
        ObjectArray<TQString>* strings = ObjectArray<TQString>::create();
        for (int cell = 0; cell < 30; ++cell) {
            // Row 2, for example, gets "902" in cell 0 and the picture group "m2" in cell 3; the
            // remaining cells only have to hold a number.
            const std::string text = cell == 0 ? std::to_string(900 + row) : cell == 3 ? "m" + std::to_string(row) : "1";
            strings->addObject(TQString::stringWithTQString(TQString(text)));
        }
        TableBasic* record = TableCatalogue::table(EnumStaticTable_MonsterTemplate)->create();
        record->serialFromArray(strings);
        array->addObject(record);
        // The array keeps its own reference after addObject, so the one that create() handed over
        // is given up here.
        record->release();
    }
}

// Cell 1 holds the VIP level and cell 16 the idle hours it allows; the other cells stay "0".
void putVip(int level, int hours)
{
    std::vector<std::string> cells(20, "0");
    cells[1] = std::to_string(level);
    cells[16] = std::to_string(hours);
    putTableRecord(EnumStaticTable_vip, cells);
}

struct AFKNodeTest : ::testing::Test {
    void SetUp() override
    {
        RandomSource::install(&random);
        for (const char* group : {"p312", "p57"})
            stage.writeFightPicture(group, 20, 30);
        for (int row = 0; row < kMonsterRows; ++row)
            stage.writeFightPicture("m" + std::to_string(row), 16, 16);
        for (int coin = 33016; coin <= 33018; ++coin)
            stage.roots.writePng("img/img" + std::to_string(coin) + ".png", 4, 4, [](int, int) { return 0xffd700ffu; });
        putPetRecord(312, "p312", 3);
        putPetRecord(57, "p57", 3);
        putMonsterRows(kMonsterRows);
    }
    // Uninstalls the source while the fixture still exists, because the installed pointer leads to
    // its member.
    void TearDown() override { RandomSource::install(nullptr); }

    // A null from create goes back to the caller's ASSERT. A node that was made joins the running
    // scene, so that its schedules and actions advance with the stepped frames.
    AFKNode* running(int leader, int partner)
    {
        AFKNode* node = AFKNode::create(leader, partner);
        if (node)
            Director::sharedDirector()->getRunningScene()->addChild(node);
        return node;
    }
    // Coins are direct children of the node and are told from the other children by their tag
    // alone.
    static int coins(AFKNode* node)
    {
        int count = 0;
        for (unsigned int i = 0; i < node->getChildrenCount(); ++i)
            count += node->getChildren()->objectAtIndex(i)->getTag() == AFKNode::kCoinTag;
        return count;
    }

    // The fixed seed repeats the same draws in each run, so the coin bounds below are checked
    // against one repeatable sequence.
    SeededRandomSource random{48};
    BattleStage stage;
};
} // namespace

TEST_F(AFKNodeTest, TheLeaderAndThePartnerAreThePetRecords)
{
    // The leader id 3121 finds the record 312, without its last digit, while the partner id 57 is
    // the record's own number.
    AFKNode* node = running(3121, 57);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->attackers().size(), 2u);
    EXPECT_EQ(node->attackers()[0]->getGroupId(), "p312");
    // The qualified call asks the base class's getter, so a getScale of BattleFigher itself has no
    // part in the result.
    EXPECT_FLOAT_EQ(node->attackers()[0]->SceneNode::getScale(), 0.15f);
    EXPECT_EQ(node->attackers()[1]->getGroupId(), "p57");
    EXPECT_FLOAT_EQ(node->attackers()[1]->SceneNode::getScale(), 0.1f);
    ASSERT_EQ(node->monsters().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(node->monsters()[i]->getGroupId(), "m" + std::to_string(i));
}

TEST_F(AFKNodeTest, WithoutALeaderPetOnlyThePartnerAttacksAndAMissingPartnerFails)
{
    // A leader of 0 means none and still gives a node, unlike 5001 below, which names a leader
    // that has no record.
    AFKNode* node = running(0, 57);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->attackers().size(), 1u);
    EXPECT_EQ(node->attackers()[0]->getGroupId(), "p57");
    EXPECT_EQ(AFKNode::create(3121, 58), nullptr) << "no partner record";
    EXPECT_EQ(AFKNode::create(5001, 57), nullptr) << "no leader record";
}

TEST_F(AFKNodeTest, FallenMonstersReturnRowAfterRowWithCoins)
{
    AFKNode* node = running(0, 57);
    ASSERT_NE(node, nullptr);
    std::vector<std::string> looks;
    int mostCoins = 0;
    int leastCoins = 100;
    int lastCoins = 0;
    // Each kill brings one fallen monster back with the next row's look (rows 5, 6, 7, then 0 again).
    for (int kill = 0; kill < 4; ++kill) {
        const std::size_t seen = looks.size();
        // The monsters fall in slot order, so kill 2 is awaited at slot 2. Rows 0 to 4 are already
        // on show, which makes row 5 the first to return.
        const int slot = kill % 5;
        const std::string before = node->monsters()[slot]->getGroupId();
        // A changed look is the sign of a return. It cannot be missed, since no slot gets the look
        // it had: slot 0 goes from m0 to m5, slot 3 from m3 to m0.
        ASSERT_TRUE(stage.director.runUntil(
            [&] { return node->monsters()[slot]->getGroupId() != before; }, "the monster came back", 20));
        looks.push_back(node->monsters()[slot]->getGroupId());
        lastCoins = coins(node);
        mostCoins = std::max(mostCoins, lastCoins);
        leastCoins = std::min(leastCoins, lastCoins);
        EXPECT_EQ(looks.size(), seen + 1);
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"m5", "m6", "m7", "m0"}));
    // The samples are taken as a monster returns, when at least three coins are still in the air.
    EXPECT_GE(leastCoins, 3);
    EXPECT_LE(mostCoins, 5 * 2) << "coins of at most two kills fly at once";
    // The coins leave after their flight.
    node->unscheduleAllSelectors();
    // With the schedules and the attackers' actions stopped no further kill adds coins, so the 60
    // frames below only have to outlast those already flying.
    for (BattleFigher* attacker : node->attackers())
        attacker->stopAllActions();
    stage.director.step(60);
    EXPECT_EQ(coins(node), 0);
}

TEST_F(AFKNodeTest, TheClockShowsTheIdleTimeUpToTheVipLimit)
{
    AFKNode* node = running(0, 57);
    ASSERT_NE(node, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float seconds;
        int vipHours;  // 0: no VIP record
        const char* shown;
    };
    // 3725.9 loses its fraction and is 1 h, 2 min and 5 s. 40000 s would be 11:06:40 but is cut to
    // the 8 VIP hours. A negative time and NaN show zero, and 1e30 is held at 2147483647 s, the
    // largest 32-bit int, which is 596523:14:07.
    const Case cases[] = {
        {-5, 0, "00:00:00"}, {3725.9f, 0, "01:02:05"}, {40000, 8, "08:00:00"}, {nan, 0, "00:00:00"},
        {1e30f, 0, "596523:14:07"},
    };
    for (const Case& c : cases) {
        // Drops the record of the case before, so that a case with 0 hours really finds none.
        StaticTable::getSingleton()->setDictTable(EnumStaticTable_vip)->removeAllObjects();
        if (c.vipHours)
            putVip(Global::getSingleton()->m_userInfo.vip_level, c.vipHours);
        node->setTime(c.seconds);
        EXPECT_STREQ(node->idleLabel()->getText(), c.shown) << c.seconds;
    }
}

TEST_F(AFKNodeTest, TheClockCountsEverySecondWithAVipRecordOnly)
{
    putVip(Global::getSingleton()->m_userInfo.vip_level, 1);
    AFKNode* node = running(0, 57);
    ASSERT_NE(node, nullptr);
    // One VIP hour is 3600 s, so the clock starts two ticks below its limit.
    node->setTime(3598);
    stage.director.runUntil([&] { return node->getTime() == 3600; }, "the limit", 10);
    EXPECT_EQ(node->getTime(), 3600);
    // 120 frames are two seconds, long enough for two more ticks to pass the limit if nothing held
    // the clock.
    stage.director.step(120);
    EXPECT_EQ(node->getTime(), 3600) << "held at the limit";
}
