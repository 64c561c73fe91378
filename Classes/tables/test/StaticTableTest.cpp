// The design-table store: loading the 91 tables from enciphered files, the lookups and their bounds,
// load failures, a second load, record lifetime and the key hand-over to Lua.
#include "StaticTable.h"

#include "AutoreleasePool.h"
#include "DataFile.h"
#include "EngineLog.h"
#include "EnumStaticTable.h"
#include "LuaEngine.h"
#include "ParamName.h"
#include "PoolDrainingTest.h"
#include "ScriptEngineManager.h"
#include "TableFateTemplate.h"
#include "TableLoadTxt.h"
#include "TablePayMoney.h"
#include "TableRecordProbe.h"
#include "TableRobGoods.h"
#include "TableSetFixture.h"
#include "TempResourceRoots.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// A table of an int key in cell 0 and one text in cell 1.
const unsigned int kTextTable = EnumStaticTable_Load_Txt;

// Gives each test its own store over its own files. The files are written to the roots first, init
// then fills a record array in file order and a dictionary by key for each table, and the lookups
// answer from those. The helpers turn records and containers into plain keys and strings, so a
// miss compares like a hit.
class StaticTableTest : public PoolDrainingTest {
protected:
    void TearDown() override
    {
        // The store is process-wide and a loaded table isn't read again, so without this purge the
        // next test would see this test's rows instead of its own files.
        StaticTable::purgeSingleton();
        PoolDrainingTest::TearDown();
    }

    // Loads every table, the text table from its own lines.
    bool loadWithText(const std::string& lines)
    {
        // Files must be in place before init, which reads them. Tables the map doesn't name get
        // default rows with the keys 1 and 2.
        writeTableSet(roots, {{kTextTable, lines}});
        return store()->init(0);
    }

    static StaticTable* store() { return StaticTable::getSingleton(); }

    // The keys of the text table's records in file order, and its dictionary's keys in key order.
    static std::vector<int> rowKeys(unsigned int table = kTextTable)
    {
        std::vector<int> keys;
        StaticTable::RecordArray* records = store()->getArrTable(table);
        // A null array ends the loop at once, so an absent table and an empty one both give an
        // empty list; tests that must tell them apart check the pointer.
        for (unsigned int i = 0; records && i < records->count(); ++i) {
            int key = 0;
            records->objectAtIndex(i)->keyOfDictionary(key);
            keys.push_back(key);
        }
        return keys;
    }
    static std::vector<int> dictionaryKeys(unsigned int table = kTextTable)
    {
        StaticTable::RecordDictionary* byKey = store()->getDictTable(table);
        return byKey ? byKey->allKeys() : std::vector<int>();
    }

    static std::string text(TableBasic* record)
    {
        auto* row = dynamic_cast<TableLoadTxt*>(record);
        return row ? row->getLoadtxt()->toStdString() : "<none>";
    }

    // Every lookup of the table answers as for an absent table.
    static void expectAbsent(unsigned int table)
    {
        SCOPED_TRACE("table " + std::to_string(table));
        EXPECT_EQ(store()->getArrTable(table), nullptr);
        EXPECT_EQ(store()->getDictTable(table), nullptr);
        EXPECT_EQ(store()->getTableBasic(1, table), nullptr);
        EXPECT_EQ(store()->getNextTableBasic(1, table), nullptr);
        EXPECT_EQ(store()->getRecordLowerBound(1, table), nullptr);
        EXPECT_EQ(store()->getTableKeyCount(table), 0);
        EXPECT_EQ(store()->getTabelKey(1, table), 0);
        EXPECT_EQ(store()->getTabelKeyS(table, "keys"), 0);
    }

    TempResourceRoots roots;
};

TEST_F(StaticTableTest, LoadsEveryTableIntoRecordsOfItsClass)
{
    writeTableSet(roots);
    ASSERT_TRUE(store()->init(0));
    for (unsigned int table = 1; table <= 91; ++table) {
        SCOPED_TRACE("table " + std::to_string(table));
        EXPECT_EQ(rowKeys(table), std::vector<int>({1, 2}));
        EXPECT_EQ(dictionaryKeys(table), std::vector<int>({1, 2}));
        EXPECT_FALSE(probeColumns(table, store()->getTableBasic(2, table)).empty());
    }
}

TEST_F(StaticTableTest, EveryLineOfTheFileIsCutIntoCells)
{
    EngineLog::clearRecent();
    ASSERT_TRUE(loadWithText("\xEF\xBB\xBF" "1|one|\n"
                             "2|two|\r\n"
                             "3|three\\u200F!\\u200E|\n"
                             "|4||four|\n"
                             "5|five\n"
                             "6|six|7|\n"
                             "7|seven|\n"
                             "8|eight|\n"
                             "9|nine|\n"
                             "\xEF\xBB\xBF" "10|ten|\n"));
    EXPECT_EQ(rowKeys(), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const std::vector<std::string> expected = {"one", "two", "three!", "four", "", "six", "seven", "eight", "nine", "ten"};
    for (int key = 1; key <= 10; ++key)
        EXPECT_EQ(text(store()->getTableBasic(key, kTextTable)), expected[size_t(key - 1)]) << "key " << key;
    // Both come from "|4||four|": one before the 4 and one between the two bars. Skipping them is
    // what puts "four" in cell 1.
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("StaticTable: \"load_txt.txt\": 2 empty cells skipped, each moving the cells "
                                    "after it one place left"));
    EXPECT_FALSE(EngineLog::contains("ends at line"));
}

struct EndCase {
    const char* name;
    const char* line;
};
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class StaticTableEndTest : public StaticTableTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(StaticTableEndTest, ALineWithoutCellsEndsTheTable)
{
    EngineLog::clearRecent();
    ASSERT_TRUE(loadWithText(std::string("1|one|\n2|two|\n") + GetParam().line + "\n3|three|\n4|four|\n"));
    EXPECT_EQ(rowKeys(), std::vector<int>({1, 2}));
    EXPECT_EQ(dictionaryKeys(), std::vector<int>({1, 2}));
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("StaticTable: \"load_txt.txt\" ends at line 3, which has no cells; the 2 rows "
                                    "after it are not read"));
    // The tables after it load as usual.
    EXPECT_EQ(store()->getTableKeyCount(EnumStaticTable_WeeksPack), 2);
}

// All four come to zero cells: empty cells are skipped, and text or a carriage return without a
// closing bar is no cell.
INSTANTIATE_TEST_SUITE_P(Ends, StaticTableEndTest,
                         ::testing::Values(EndCase {"EmptyLine", ""}, EndCase {"BarsOnly", "||"},
                                           EndCase {"NoBar", "3 three"}, EndCase {"CarriageReturnOnly", "\r"}),
                         ParamName<EndCase>());

TEST_F(StaticTableTest, AnEmptyLastLineLosesNothingAndIsNotReported)
{
    EngineLog::clearRecent();
    ASSERT_TRUE(loadWithText("1|one|\n2|two|\n\n"));
    EXPECT_EQ(rowKeys(), std::vector<int>({1, 2}));
    EXPECT_FALSE(EngineLog::contains("load_txt.txt"));
}

// The array keeps 7, 3, 7, while the dictionary holds the first row of key 7 and ignores the later
// one. The key count is therefore 2, not the 3 rows, and a row appended to a file can't override
// an earlier one of the same key.
TEST_F(StaticTableTest, TheFirstRowOfAKeyWinsAndEveryRowStaysInFileOrder)
{
    ASSERT_TRUE(loadWithText("7|first|\n3|other|\n7|second|\n"));
    EXPECT_EQ(text(store()->getTableBasic(7, kTextTable)), "first");
    EXPECT_EQ(rowKeys(), std::vector<int>({7, 3, 7}));
    EXPECT_EQ(text(store()->getArrTable(kTextTable)->objectAtIndex(2)), "second");
    EXPECT_EQ(store()->getTableKeyCount(kTextTable), 2);
}

class StaticTableLookupTest : public StaticTableTest {
protected:
    // File order is 8, 20, 3 but key order 3, 8, 20, so a lookup going by file order would fail. A
    // failed assertion in SetUp keeps the test body from running on a store without tables.
    void SetUp() override { ASSERT_TRUE(loadWithText("8|eight|\n20|twenty|\n3|three|\n")); }
};

TEST_F(StaticTableLookupTest, KeysByPosition)
{
    // Positions count from 1 in key order, and 0 answers like 1. Negative positions and those past
    // the last key give 0. The lowest int is written as a subtraction because 2147483648 doesn't
    // fit an int.
    const std::map<int, int> keyOfPosition = {{-1, 0}, {-2147483647 - 1, 0}, {0, 3}, {1, 3}, {2, 8}, {3, 20}, {4, 0}, {2147483647, 0}};
    for (const auto& [n, key] : keyOfPosition)
        EXPECT_EQ(store()->getTabelKey(n, kTextTable), key) << "n " << n;
    EXPECT_EQ(store()->getTableKeyCount(kTextTable), 3);
}

TEST_F(StaticTableLookupTest, RecordsByKey)
{
    struct Case {
        int key;
        const char* exact;
        const char* next;
        const char* lowerBound;
    };
    // A missing key is treated differently by each lookup. For 9 the exact and the next lookup
    // find nothing, as next needs the key itself to be present, while the lower bound moves up to
    // 20. Past the last key, as with 21, the lower bound falls back to the last record instead of
    // null.
    const Case cases[] = {
        {1, "<none>", "<none>", "three"},   {3, "three", "eight", "three"},    {8, "eight", "twenty", "eight"},
        {9, "<none>", "<none>", "twenty"},  {20, "twenty", "<none>", "twenty"}, {21, "<none>", "<none>", "twenty"},
        {-2147483647 - 1, "<none>", "<none>", "three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        EXPECT_EQ(text(store()->getTableBasic(c.key, kTextTable)), c.exact);
        EXPECT_EQ(text(store()->getNextTableBasic(c.key, kTextTable)), c.next);
        EXPECT_EQ(text(store()->getRecordLowerBound(c.key, kTextTable)), c.lowerBound);
    }
}

// Keys bunched and spread unevenly, with the ends of the int range: every lookup answers as a search of the
// sorted keys does, whether or not the position the keys' spread suggests holds the key.
TEST_F(StaticTableTest, LookupsInUnevenlySpreadKeysAnswerAsASortedSearch)
{
    std::vector<int> keys = {-2147483647 - 1, -5, 0, 1, 2, 3, 4, 5, 7, 100, 101, 102, 5000, 99999, 2147483647};
    // The squares run from 40000 to 67081 and meet none of the keys above, so there are 75
    // distinct keys. They follow the largest int in the file, which leaves the rows out of key
    // order.
    for (int k = 200; k < 260; ++k)
        keys.push_back(k * k);
    std::string lines;
    for (int key : keys)
        lines += std::to_string(key) + "|t" + std::to_string(key) + "|\n";
    ASSERT_TRUE(loadWithText(lines));
    std::map<int, std::string> sorted;
    for (int key : keys)
        sorted[key] = "t" + std::to_string(key);
    std::vector<int> probes = keys;
    // Adds both neighbours of each key to probe the gaps. The ends of the int range are left out
    // on their outer side, since stepping past them would be signed overflow.
    for (int key : keys)
        for (int delta : {-1, 1})
            if ((delta < 0 && key > -2147483647 - 1) || (delta > 0 && key < 2147483647))
                probes.push_back(key + delta);
    for (int probe : probes) {
        SCOPED_TRACE("key " + std::to_string(probe));
        auto exact = sorted.find(probe);
        EXPECT_EQ(text(store()->getTableBasic(probe, kTextTable)), exact == sorted.end() ? "<none>" : exact->second);
        auto next = exact == sorted.end() ? sorted.end() : std::next(exact);
        EXPECT_EQ(text(store()->getNextTableBasic(probe, kTextTable)), next == sorted.end() ? "<none>" : next->second);
        auto lower = sorted.lower_bound(probe);
        EXPECT_EQ(text(store()->getRecordLowerBound(probe, kTextTable)),
                  (lower == sorted.end() ? std::prev(sorted.end()) : lower)->second);
    }
    EXPECT_EQ(store()->getTableKeyCount(kTextTable), static_cast<int>(keys.size()));
    EXPECT_EQ(store()->getTabelKey(1, kTextTable), -2147483647 - 1);
    EXPECT_EQ(store()->getTabelKey(static_cast<int>(keys.size()), kTextTable), 2147483647);
}

// The dictionary handed out is the table's from then on: what its holder adds or removes, lookups see.
TEST_F(StaticTableTest, AfterTheDictionaryIsHandedOutLookupsFollowIt)
{
    ASSERT_TRUE(loadWithText("3|three|\n8|eight|\n"));
    StaticTable::RecordDictionary* byKey = store()->getDictTable(kTextTable);
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(byKey->allKeys(), std::vector<int>({3, 8}));
    EXPECT_EQ(store()->setDictTable(kTextTable), byKey);
    TableBasic* eight = store()->getTableBasic(8, kTextTable);
    // The record loaded with key 8 is now filed under 12 as well. With 3 removed the keys are 8
    // and 12, so the count stays 2, position 2 gives 12 and the lower bound of 1 moves from 3 to
    // 8. Keys remembered from the load would give the old answers.
    byKey->setObject(eight, 12);
    byKey->removeObjectForKey(3);
    EXPECT_EQ(store()->getTableBasic(12, kTextTable), eight);
    EXPECT_EQ(store()->getTableBasic(3, kTextTable), nullptr);
    EXPECT_EQ(store()->getTableKeyCount(kTextTable), 2);
    EXPECT_EQ(store()->getTabelKey(2, kTextTable), 12);
    EXPECT_EQ(text(store()->getRecordLowerBound(1, kTextTable)), "eight");
    EXPECT_EQ(store()->getDictTable(kTextTable), byKey);
}

TEST_F(StaticTableLookupTest, IndicesOutsideTheTablesAreAbsent)
{
    // 0 and 92 lie just outside the range, and the last is what -1 becomes as unsigned. Tables are
    // loaded here, so only the index makes them absent.
    for (unsigned int table : {0u, 92u, 200u, 0xFFFFFFFFu})
        expectAbsent(table);
}

TEST_F(StaticTableTest, AMissingFileStopsTheLoadAtItsTable)
{
    writeTableSet(roots);
    ASSERT_EQ(std::remove((roots.resourceDir() + DataFile::nameOf("open_function.txt")).c_str()), 0);
    EngineLog::clearRecent();
    EXPECT_FALSE(store()->init(0));
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("StaticTable: the file of table 40 \"open_function.txt\" is missing; tables 40 "
                                    "to 91 are not loaded"));
    EXPECT_EQ(dictionaryKeys(EnumStaticTable_Operate), std::vector<int>({1, 2}));
    EXPECT_NE(store()->getTableBasic(2, EnumStaticTable_Operate), nullptr);
    // Table 40 is the missing one, and the later ones are absent too although their files exist:
    // the load doesn't skip a gap. Tables before it stay usable, even though init returned false.
    for (unsigned int table = EnumStaticTable_OperFunction; table <= 91; ++table)
        expectAbsent(table);
}

TEST_F(StaticTableTest, AFileThatDoesNotDecipherGivesAnEmptyTable)
{
    writeTableSet(roots);
    roots.writeResource(DataFile::nameOf("load_txt.txt"), "not an enciphered file");
    EngineLog::clearRecent();
    // Unlike a missing file, this doesn't fail the load: init returns true, the table has
    // containers without records, and the tables after it are read.
    EXPECT_TRUE(store()->init(0));
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("StaticTable: the file of table 45 \"load_txt.txt\" does not decipher; the table "
                                    "is empty"));
    ASSERT_NE(store()->getArrTable(kTextTable), nullptr);
    ASSERT_NE(store()->getDictTable(kTextTable), nullptr);
    EXPECT_EQ(store()->getArrTable(kTextTable)->count(), 0u);
    EXPECT_EQ(store()->getTableKeyCount(kTextTable), 0);
    EXPECT_EQ(store()->getTabelKey(0, kTextTable), 0);
    EXPECT_EQ(store()->getRecordLowerBound(1, kTextTable), nullptr);
    EXPECT_EQ(dictionaryKeys(EnumStaticTable_WeeksPack), std::vector<int>({1, 2}));
}

TEST_F(StaticTableTest, ASecondInitChangesNothingAndBuildsNothing)
{
    ASSERT_TRUE(loadWithText("3|three|\n8|eight|\n"));
    StaticTable::RecordArray* records = store()->getArrTable(kTextTable);
    StaticTable::RecordDictionary* byKey = store()->getDictTable(kTextTable);
    TableBasic* eight = store()->getTableBasic(8, kTextTable);
    // Even changed files are not read again.
    writeTableSet(roots, {{kTextTable, "9|nine|\n"}});

    // Each new EngineObject takes the next id, so the two objects around the call count what init
    // creates. Any other object made between them would break the sum.
    const EngineObject before;
    EXPECT_TRUE(store()->init(0));
    const EngineObject after;
    EXPECT_EQ(after.objectId(), before.objectId() + 1) << "the second load made objects";
    EXPECT_EQ(store()->getArrTable(kTextTable), records);
    EXPECT_EQ(store()->getDictTable(kTextTable), byKey);
    EXPECT_EQ(store()->getTableBasic(8, kTextTable), eight);
    EXPECT_EQ(rowKeys(), std::vector<int>({3, 8}));
}

TEST_F(StaticTableTest, ASecondInitLoadsTheTablesAFirstOneMissed)
{
    writeTableSet(roots);
    ASSERT_EQ(std::remove((roots.resourceDir() + DataFile::nameOf("open_function.txt")).c_str()), 0);
    ASSERT_FALSE(store()->init(0));
    // The pointer taken between the two loads shows that the second one leaves the finished tables
    // alone and adds the missed ones: a rebuilt table would hold another record here.
    TableBasic* before = store()->getTableBasic(1, EnumStaticTable_Operate);
    writeTableSet(roots);
    EXPECT_TRUE(store()->init(0));
    EXPECT_EQ(store()->getTableBasic(1, EnumStaticTable_Operate), before);
    EXPECT_EQ(store()->getTableKeyCount(EnumStaticTable_OperFunction), 2);
    EXPECT_EQ(store()->getTableKeyCount(EnumStaticTable_WeeksPack), 2);
}

TEST_F(StaticTableTest, RecordsAndTheirTextsOutliveThePurgedStore)
{
    ASSERT_TRUE(loadWithText("8|eight|\n"));
    auto* record = dynamic_cast<TableLoadTxt*>(store()->getTableBasic(8, kTextTable));
    ASSERT_NE(record, nullptr);
    TQString* eight = record->getLoadtxt();
    StaticTable::purgeSingleton();
    // With the store gone and the pool drained, neither can be what keeps the record and its text
    // valid. The singleton is checked before expectAbsent, whose getSingleton call makes a new
    // store.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(StaticTable::_singleton, nullptr);
    EXPECT_EQ(record->getId(), 8);
    EXPECT_EQ(record->getLoadtxt(), eight);
    EXPECT_STREQ(eight->getData(), "eight");
    // The next store starts empty.
    expectAbsent(kTextTable);
}

TEST_F(StaticTableTest, ContainersMadeByTheSettersAreKeptAndReused)
{
    StaticTable::RecordArray* records = store()->setArrTable(kTextTable);
    StaticTable::RecordDictionary* byKey = store()->setDictTable(kTextTable);
    // Draining shows that the store holds its own reference; containers left to the pool alone
    // would be freed here.
    AutoreleasePool::shared().drain();
    ASSERT_EQ(store()->getArrTable(kTextTable), records);
    ASSERT_EQ(store()->getDictTable(kTextTable), byKey);
    EXPECT_EQ(store()->setArrTable(kTextTable), records);
    EXPECT_EQ(store()->setDictTable(kTextTable), byKey);
    EXPECT_EQ(records->count(), 0u);
    EXPECT_EQ(store()->getTableKeyCount(kTextTable), 0);
}

TEST_F(StaticTableTest, ChecksCastsByTheRecordsOwnClass)
{
    writeTableSet(roots);
    ASSERT_TRUE(store()->init(0));
    TableBasic* pay = store()->getTableBasic(1, EnumStaticTable_pay_money);
    TableBasic* goods = store()->getTableBasic(1, EnumStaticTable_RobGoods);
    TableBasic* fate = store()->getTableBasic(1, EnumStaticTable_FateTemplate);
    TableBasic* other = store()->getTableBasic(1, kTextTable);
    EXPECT_EQ(store()->castTableToPayMoney(pay), pay);
    EXPECT_EQ(store()->castTableToRobGoods(goods), goods);
    EXPECT_EQ(store()->castTableToFate(fate), fate);
    for (TableBasic* wrong : {other, goods}) {
        EXPECT_EQ(store()->castTableToPayMoney(wrong), nullptr);
        EXPECT_EQ(store()->castTableToFate(wrong), nullptr);
    }
    EXPECT_EQ(store()->castTableToRobGoods(pay), nullptr);
    // The cast takes more than records: an array, too, is answered with null.
    EXPECT_EQ(store()->castTableToRobGoods(store()->getArrTable(kTextTable)), nullptr);
    EXPECT_EQ(store()->castTableToPayMoney(nullptr), nullptr);
}

class StaticTableLuaTest : public StaticTableLookupTest {
protected:
    void SetUp() override
    {
        StaticTableLookupTest::SetUp();
        ScriptEngineManager::sharedManager()->setScriptEngine(&lua);
    }
    void TearDown() override
    {
        // The engine is a member of the fixture, so the shared manager has to let go of it before
        // the fixture is destroyed.
        ScriptEngineManager::sharedManager()->removeScriptEngine();
        StaticTableLookupTest::TearDown();
    }
    std::string eval(const std::string& expression)
    {
        lua_State* L = lua.luaState();
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != 0)
            return "error";
        // Copied before the pop, since Lua may collect the string once it has left the stack.
        // tostring in the chunk makes numbers and nil readable the same way.
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    LuaEngine lua;
};

TEST_F(StaticTableLuaTest, KeysGoIntoTheNamedLuaTableInKeyOrder)
{
    ASSERT_EQ(lua.runSource("keys = { 'a', 'b', 'c', 'd', name = 'kept' }"), 0);
    // The three keys overwrite places 1 to 3 of the existing table; 'd' at 4 and the named field
    // stay. A Lua table longer than the key count thus keeps its old tail.
    EXPECT_EQ(store()->getTabelKeyS(kTextTable, "keys"), 1);
    EXPECT_EQ(eval("table.concat(keys, ',')"), "3,8,20,d");
    EXPECT_EQ(eval("keys.name"), "kept");
    // concat prints numbers and numeric strings alike, so the type is checked apart.
    EXPECT_EQ(eval("type(keys[1])"), "number");
}

TEST_F(StaticTableLuaTest, AnAbsentTableOrAGlobalThatIsNoTableWritesNothing)
{
    ASSERT_EQ(lua.runSource("keys = { 'a' } number = 5"), 0);
    // Index 92 has no table, "number" holds 5 and "missing" is nil: each returns 0, and no global
    // is created or changed.
    EXPECT_EQ(store()->getTabelKeyS(EnumStaticTable_Max, "keys"), 0);
    EXPECT_EQ(store()->getTabelKeyS(kTextTable, "number"), 0);
    EXPECT_EQ(store()->getTabelKeyS(kTextTable, "missing"), 0);
    EXPECT_EQ(eval("table.concat(keys, ',') .. ' ' .. number .. ' ' .. tostring(missing)"), "a 5 nil");
}

} // namespace
