// The irregular tables: skipped cells, special column kinds, setters, unusual keys and run-time types.
#include "EnumStaticTable.h"
#include "TableCatalogue.h"
#include "TableRecords.h"
#include "TableRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record of class T filled from the texts; released when the holder goes.
template <class T>
class Filled {
public:
    Filled(EnumStaticTable table, const std::vector<std::string>& texts) : m_row(texts)
    {
        TableBasic* record = getTableRecord(table);
        // The factory returns the base type, so this cast checks that the table number really
        // yields class T. On a mismatch the holder keeps null and the record is released here, as
        // nothing else would own it.
        m_record = dynamic_cast<T*>(record);
        EXPECT_NE(m_record, nullptr) << "the factory made a record of another class";
        if (!m_record)
            record->release();
        else
            m_record->serialFromArray(m_row.cells());
    }
    ~Filled() { engineSafeRelease(m_record); }
    Filled(const Filled&) = delete;
    Filled& operator=(const Filled&) = delete;

    T* operator->() const { return m_record; }
    T* get() const { return m_record; }
    // Starts from -1 so that a keyOfDictionary that returns true without writing its argument is
    // not mistaken for one that found key 0.
    int key() const
    {
        int key = -1;
        EXPECT_TRUE(m_record->keyOfDictionary(key));
        return key;
    }
    const TableRow& row() const { return m_row; }

private:
    // Members are destroyed after the destructor body, so the cells outlast the record's release
    // there. Keeping the row also lets a test compare strings by address.
    TableRow m_row;
    T* m_record = nullptr;
};

// Consecutive numbers let a value tell which cell it came from: with first 500, cell 1 holds "501"
// and cell 17 holds "517".
std::vector<std::string> cellsFrom(int first, unsigned int count)
{
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < count; ++i)
        texts.push_back(std::to_string(first + int(i)));
    return texts;
}

TEST(TableRecordSpotTest, PetShopSkipsCellsFiveToEight)
{
    // The skipped cells hold 50 to 80, values that no getter is expected to return, so a column
    // shifted into the gap shows at once. The other numeric cells checked here hold their own
    // index.
    Filled<TablePetShopTemplate> shop(EnumStaticTable_PetShopTemplate,
                                      {"1", "desc", "2", "3", "4", "50", "60", "70", "80", "9", "10", "content", "12"});
    EXPECT_EQ(shop->getnGoldCnt(), 4);
    EXPECT_EQ(shop->getnTenPrice(), 9);
    EXPECT_EQ(shop->getnIcon(), 10);
    EXPECT_STREQ(shop->getContent()->getData(), "content");
    EXPECT_EQ(shop->getFreeCount(), 12);
}

TEST(TableRecordSpotTest, PkRewardSkipsCellsThreeAndFour)
{
    // Counting from 0 makes each value equal to its cell index; the gap is the step from rank in
    // cell 2 to the first reward type in cell 5.
    Filled<TablePkTheRewTemplate> reward(EnumStaticTable_PkTheRew, cellsFrom(0, 15));
    EXPECT_EQ(reward->getTheme(), 1);
    EXPECT_EQ(reward->getPktRank(), 2);
    EXPECT_EQ(reward->getRewardType1(), 5);
    EXPECT_EQ(reward->getAmount3(), 13);
    EXPECT_EQ(reward->getType(), 14);
}

TEST(TableRecordSpotTest, GiftTypeSkipsCellsZeroAndEighteen)
{
    // Counting from 500 puts the id in cell 1, the operation text in cell 17 and the sort value in
    // cell 19, so neither 500 nor 518 is expected anywhere.
    Filled<TableGiftType> gift(EnumStaticTable_gift_type, cellsFrom(500, 20));
    EXPECT_EQ(gift->getId(), 501);
    EXPECT_STREQ(gift->getsAward_name()->getData(), "502");
    EXPECT_STREQ(gift->getsStrOperation()->getData(), "517");
    EXPECT_EQ(gift->getSort(), 519);
    EXPECT_EQ(gift.key(), 501);
}

TEST(TableRecordSpotTest, PetScaleAndSoundColumns)
{
    std::vector<std::string> texts = cellsFrom(0, 40);
    // A scale of 0 reads as 1. The sound "-1" is taken as the unsigned 32-bit value 4294967295,
    // which a float cannot hold exactly and rounds to 4294967296.
    texts[30] = "0";
    texts[31] = "-1";
    texts[32] = "700";
    Filled<TablePetsTemplate> pet(EnumStaticTable_PetsTemplate, texts);
    EXPECT_EQ(pet->getJoinEffectScale(), 1.0f);
    EXPECT_EQ(pet->getDeathSound(), 4294967296.0f);
    EXPECT_EQ(pet->getEngravingSound(), 700.0f);
    EXPECT_EQ(pet->getnShow(), 33);
    EXPECT_EQ(pet.key(), 1);
}

TEST(TableRecordSpotTest, MonsterScaleAndSoundColumns)
{
    std::vector<std::string> texts = cellsFrom(0, 31);
    texts[0] = "9001";
    // A fractional scale is kept as written, while a sound text that is no number reads as 0.
    texts[26] = "1.5";
    texts[27] = "601";
    texts[28] = "abc";
    Filled<TableMonsterTemplate> monster(EnumStaticTable_MonsterTemplate, texts);
    EXPECT_EQ(monster->getJoinEffectScale(), 1.5f);
    EXPECT_EQ(monster->getDeathSound(), 601.0f);
    EXPECT_EQ(monster->getEngravingSound(), 0.0f);
    EXPECT_EQ(monster->getAdvLev(), 30);
    EXPECT_EQ(monster.key(), 9001);
}

TEST(TableRecordSpotTest, BuffPerformanceScale)
{
    // All three texts fall back to a scale of 1. "nan" needs a case of its own because NaN is not
    // equal to zero, so a check for zero alone would let it through.
    for (const char* scale : {"0", "none", "nan"}) {
        Filled<TableBuffPerformance> buff(EnumStaticTable_BuffPerformance, {"3", "fx", "1", "2", "p", "1", "5", "0", scale});
        EXPECT_EQ(buff->getEffectScale(), 1.0f) << scale;
    }
    Filled<TableBuffPerformance> buff(EnumStaticTable_BuffPerformance, {"3", "fx", "1", "2", "p", "1", "5", "0", "0.75"});
    EXPECT_EQ(buff->getEffectScale(), 0.75f);
}

TEST(TableRecordSpotTest, PayColumnReadsTheLowWordUnsigned)
{
    // Only the low 32 bits count, read as unsigned: "-1" has them all set and gives 4294967295,
    // and 4294967296 is 2^32, whose low 32 bits are 0. The expected values are long long because
    // an int cannot hold the largest.
    const struct { const char* text; long long pay; } cases[] = {
        {"600", 600}, {"4294967295", 4294967295LL}, {"-1", 4294967295LL}, {"4294967296", 0}, {"x", 0},
    };
    for (const auto& c : cases) {
        Filled<TablePayMoney> pay(EnumStaticTable_pay_money, {"7", c.text, "30", "tip"});
        EXPECT_EQ(pay->getPay(), c.pay) << c.text;
        EXPECT_EQ(pay->getAward(), 30);
        EXPECT_EQ(pay.key(), 7);
    }
}

TEST(TableRecordSpotTest, GuardAnimalScaleBelowOneReadsAsHundred)
{
    // The limit is inclusive: 1 is kept, while 0, a negative number and an empty cell give 100.
    // The key comes from cell 1, not from the leading cell.
    const struct { const char* text; int scale; } cases[] = {{"0", 100}, {"-5", 100}, {"", 100}, {"1", 1}, {"80", 80}};
    for (const auto& c : cases) {
        Filled<TableGuardAnimal> guard(EnumStaticTable_GuardAnimal, {"1", "4", "img", "attr", "cons", c.text});
        EXPECT_EQ(guard->getScale(), c.scale) << c.text;
        EXPECT_EQ(guard.key(), 4);
    }
}

TEST(TableRecordSpotTest, RedScaleSplitsItsTextIntoTheList)
{
    Filled<TablePetRedScale> red(EnumStaticTable_PetRedScale, {"1", "88", "10_20_35"});
    EXPECT_STREQ(red->getlfscale()->getData(), "10_20_35");
    EXPECT_EQ(red->m_scaleList, (std::vector<int>{10, 20, 35}));
    EXPECT_EQ(red.key(), 88);
    // The text "null" and a row without the third cell both leave the list empty, yet the text
    // getter still returns a string object.
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{"1", "88", "null"}, std::vector<std::string>{"1", "88"}}) {
        Filled<TablePetRedScale> empty(EnumStaticTable_PetRedScale, texts);
        EXPECT_TRUE(empty->m_scaleList.empty());
        EXPECT_NE(empty->getlfscale(), nullptr);
    }
}

TEST(TableRecordSpotTest, ResetCostSettersOverwriteTheirColumn)
{
    Filled<TableReCheckpointCost> checkpoint(EnumStaticTable_ReCheckpointCost, {"1", "20", "3", "4", "5"});
    // A second record of the same class shows that a setter changes its own record and no state
    // shared between records.
    Filled<TableReCheckpointCost> other(EnumStaticTable_ReCheckpointCost, {"2", "21", "3", "5", "5"});
    checkpoint->setRcost(50);
    EXPECT_EQ(checkpoint->getRcost(), 50);
    EXPECT_EQ(other->getRcost(), 21);
    // The key is read from the column this setter writes, so the record's key changes with it. A
    // caller that filed the record under its old key has to file it again.
    checkpoint->setVIPlevel(9);
    EXPECT_EQ(checkpoint.key(), 9);
    Filled<TableReEliteCost> elite(EnumStaticTable_ReEliteCost, {"1", "20", "3", "4", "5"});
    EXPECT_EQ(elite.key(), 4);
    elite->setId(-3);
    elite->setRetime(0);
    elite->setCulCost(77);
    EXPECT_EQ(elite->getId(), -3);
    EXPECT_EQ(elite->getRetime(), 0);
    EXPECT_EQ(elite->getCulCost(), 77);
    EXPECT_EQ(elite->getRcost(), 20);
}

TEST(TableRecordSpotTest, UpEquipAndBoxMatchKeys)
{
    // Cell texts equal their indexes here, so the key and the new equipment id both come from cell
    // 11.
    Filled<TableUpEquip> upgrade(EnumStaticTable_UpEquip, cellsFrom(0, 17));
    EXPECT_EQ(upgrade.key(), 11);
    EXPECT_EQ(upgrade->getNewEquipID(), 11);
    Filled<TableBoxMatch> box(EnumStaticTable_KeyBoxMatch, {"1", "2", "3", "4"});
    EXPECT_EQ(box.key(), 3);
    EXPECT_EQ(box->getBoxID(), 3);
}

TEST(TableRecordSpotTest, TwoColumnKeys)
{
    // The key is first * 1000 + second, wrapped to 32 bits: 2147483 and 648 make 2147483648, one
    // above the largest int, which becomes the smallest. "4294967295" reads as -1, so with 1 it
    // gives -999. A second value of 1000 or more runs into the next first value: 7 and 1000 give
    // 8000, as 8 and 0 would.
    const struct { const char* first; const char* second; int key; } cases[] = {
        {"12", "34", 12034}, {"2", "5", 2005}, {"7", "1000", 8000}, {"-1", "0", -1000},
        {"2147483", "648", -2147483647 - 1}, {"4294967295", "1", -999},
    };
    for (const auto& c : cases) {
        Filled<TableHallroadMonster> monster(EnumStaticTable_hallroad_monster, {"1", c.first, c.second, "66"});
        EXPECT_EQ(monster.key(), c.key) << c.first << " " << c.second;
        Filled<TableStartUplev> star(EnumStaticTable_StartUplev, {"1", c.first, c.second, "cost", "3"});
        EXPECT_EQ(star.key(), c.key) << c.first << " " << c.second;
    }
}

TEST(TableRecordSpotTest, TextGetterGivesTheSameCleanedCellEachCall)
{
    Filled<TableLoadTxt> load(EnumStaticTable_Load_Txt, {"1", "Loading..."});
    // Checked by address as well as by text: the getter hands out the row's own cell object, not a
    // copy.
    TQString* text = load->getLoadtxt();
    EXPECT_EQ(text, load.row().cell(1));
    EXPECT_EQ(load->getLoadtxt(), text);
    EXPECT_STREQ(text->getData(), "Loading...");
}

TEST(TableRecordSpotTest, RunTimeTypeTellsTheRecordClasses)
{
    TableBasic* pay = getTableRecord(EnumStaticTable_pay_money);
    TableBasic* goods = getTableRecord(EnumStaticTable_RobGoods);
    TableBasic* fate = getTableRecord(EnumStaticTable_FateTemplate);
    // Held as base pointers so that each cast below depends on the run-time type of the object and
    // not on its declared type.
    EngineObject* objects[] = {pay, goods, fate};
    EXPECT_NE(dynamic_cast<TablePayMoney*>(objects[0]), nullptr);
    EXPECT_EQ(dynamic_cast<TablePayMoney*>(objects[1]), nullptr);
    EXPECT_NE(dynamic_cast<TableRobGoods*>(objects[1]), nullptr);
    EXPECT_EQ(dynamic_cast<TableRobGoods*>(objects[2]), nullptr);
    EXPECT_NE(dynamic_cast<TableFateTemplate*>(objects[2]), nullptr);
    EXPECT_EQ(dynamic_cast<TableFateTemplate*>(objects[0]), nullptr);
    TQString notARecord("x");
    EXPECT_EQ(dynamic_cast<TableBasic*>(static_cast<EngineObject*>(&notARecord)), nullptr);
    for (EngineObject* object : objects)
        object->release();
}

} // namespace
