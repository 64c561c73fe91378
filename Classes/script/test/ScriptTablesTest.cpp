// The design tables as the scripts see them: the store's lookups and casts, the records' getters and the
// records reached through the checked cast, over a small enciphered table set.
#include "EnumStaticTable.h"
#include "ScriptFixture.h"
#include "StaticTable.h"
#include "TableSetFixture.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
// The rows of the tables the tests read; every other table has the keys 1 and 2.
const std::map<unsigned int, std::string> kTables = {
    // Keys out of order, the int ends among them.
    {EnumStaticTable_Load_Txt, "5|five|\n-1|minus one|\n2147483647|largest|\n"},
    {EnumStaticTable_pay_money, "7|3000000000|1|tip|1|channel|code|1|1|get|1|extra|\n"},
    {EnumStaticTable_GlobalConfig, "3|40|content|\n"},
    {EnumStaticTable_PetsTemplate, tableRow(EnumStaticTable_PetsTemplate, 1001)},
    {EnumStaticTable_ItemTemplate, tableRow(EnumStaticTable_ItemTemplate, 4001)},
    {EnumStaticTable_illustration_template, tableRow(EnumStaticTable_illustration_template, 1001)},
};

// Gives each test a freshly written table set, loaded into the shared store, with the store in the
// script global st. The store is a singleton, so it has to be emptied after each test or its rows
// would leak into the next one.
class ScriptTablesTest : public ScriptFixture {
protected:
    // The order matters: the base sets up the script state that the last line uses, and the table
    // files must exist before init reads them. If init fails, the assertion ends the setup before
    // st is set.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        writeTableSet(roots, kTables);
        ASSERT_TRUE(StaticTable::getSingleton()->init(0));
        lua.run("st = StaticTable:getSingleton()");
    }
    // The store is purged while the script state still exists, then the base is torn down. This
    // also covers the test that purges the store itself and creates a new one.
    void TearDown() override
    {
        StaticTable::purgeSingleton();
        ScriptFixture::TearDown();
    }

    // As a member it lives until the fixture object is destroyed, which is after TearDown, so the
    // directories remain for the whole test.
    TempResourceRoots roots;
};
} // namespace

// The rows are written with the keys 5, -1, 2147483647, but lookups by order use the sorted keys
// -1, 5, 2147483647. So the record after -1 is 5, the first one not below 6 is 2147483647, and
// nothing follows that.
TEST_F(ScriptTablesTest, LookupsTakeTheKeyFirstAndAnswerNilForWhatIsMissing)
{
    EXPECT_EQ(lua.object<StaticTable>("st"), StaticTable::getSingleton());
    // Each case is one expression and its result as text. A record arrives as a TableBasic, which
    // has no getId, so the cases cast it to its own class first. Key positions start at 1 with 0
    // answering like 1; the key -1 reads as 4294967295, and positions past the third give 0. That
    // 0 is no proof of a missing key by itself, so callers should compare with the key count.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"st:getTableBasic(5, EnumStaticTable_Load_Txt).getId", "nil"},
        {"tolua.type(st:getTableBasic(5, EnumStaticTable_Load_Txt))", "TableBasic"},
        {"tolua.cast(st:getTableBasic(5, EnumStaticTable_Load_Txt), 'TableLoadTxt'):getId()", "5"},
        {"tolua.cast(st:getNextTableBasic(-1, EnumStaticTable_Load_Txt), 'TableLoadTxt'):getId()", "5"},
        {"tolua.cast(st:getRecordLowerBound(6, EnumStaticTable_Load_Txt), 'TableLoadTxt'):getId()", "2147483647"},
        {"st:getTableBasic(6, EnumStaticTable_Load_Txt)", "nil"},
        {"st:getTableBasic(5, 0)", "nil"},
        {"st:getTableBasic(5, EnumStaticTable_Max)", "nil"},
        {"st:getNextTableBasic(2147483647, EnumStaticTable_Load_Txt)", "nil"},
        {"st:getRecordLowerBound(1, 200)", "nil"},
        {"tolua.type(st:getDictTable(EnumStaticTable_Load_Txt))", "IntObjectDictionary"},
        {"st:getDictTable(0)", "nil"},
        {"st:getArrTable(0)", "nil"},
        // Keys come as unsigned numbers.
        {"st:getTableKeyCount(EnumStaticTable_Load_Txt)", "3"},
        {"st:getTabelKey(1, EnumStaticTable_Load_Txt)", "4294967295"},
        {"st:getTabelKey(0, EnumStaticTable_Load_Txt)", "4294967295"},
        {"st:getTabelKey(2, EnumStaticTable_Load_Txt)", "5"},
        {"st:getTabelKey(3, EnumStaticTable_Load_Txt)", "2147483647"},
        {"st:getTabelKey(4, EnumStaticTable_Load_Txt)", "0"},
        {"st:getTabelKey(-1, EnumStaticTable_Load_Txt)", "0"},
        {"st:getTabelKey(1, 0)", "0"},
        {"st:getTableKeyCount(0)", "0"},
        {"st:getTableKeyCount(EnumStaticTable_Max)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua.text(c.expression), c.value) << c.expression;
}

TEST_F(ScriptTablesTest, KeysFillTheNamedGlobalTable)
{
    // One global is a table and one a number; a third name used below is never defined.
    lua.run("keys = {} notATable = 3");
    // The result is 1 when the table was filled and 0 when nothing could be done.
    EXPECT_EQ(lua.number("st:getTabelKeyS(EnumStaticTable_Load_Txt, 'keys')"), 1);
    // The keys come in ascending order and signed: -1 stays -1 here, while getTabelKey answers
    // 4294967295 for the same key.
    EXPECT_EQ(lua.text("table.concat(keys, ',')"), "-1,5,2147483647");
    EXPECT_EQ(lua.number("st:getTabelKeyS(EnumStaticTable_Load_Txt, 'notATable')"), 0);
    // A global that is not a table keeps its value; it is not replaced by a new table.
    EXPECT_EQ(lua.number("notATable"), 3);
    EXPECT_EQ(lua.number("st:getTabelKeyS(EnumStaticTable_Load_Txt, 'noSuchGlobal')"), 0);
    EXPECT_EQ(lua.number("st:getTabelKeyS(0, 'keys')"), 0);
}

TEST_F(ScriptTablesTest, RecordsWalkInFileOrderAndTheirTextsAreTheirOwn)
{
    // The array is indexed from 0, so the loop ends at count - 1, while ids grows from 1 as Lua
    // arrays do. Elements come out as EngineObject and need the cast before getId can be called.
    lua.run("rows = st:getArrTable(EnumStaticTable_Load_Txt) ids = {}"
            " for i = 0, rows:count() - 1 do ids[#ids + 1] = tolua.cast(rows:objectAtIndex(i), 'TableLoadTxt'):getId() end");
    // This is the order of the rows in the file, not the sorted order that the key functions use.
    EXPECT_EQ(lua.text("table.concat(ids, ',')"), "5,-1,2147483647");
    EXPECT_EQ(lua.text("tolua.type(rows)"), "ObjectArray<EngineObject>");
    EXPECT_EQ(lua.text("tolua.type(rows:objectAtIndex(0))"), "EngineObject");
    // Both neighbours of the valid range 0 to 2 are tried: -1 and the count itself.
    for (const char* outside : {"-1", "rows:count()"})
        EXPECT_EQ(lua.text(std::string("rows:objectAtIndex(") + outside + ")"), "nil") << outside;

    // Index 1 is the second row of the file, the one with key -1. The text is fetched twice to
    // show that the getter hands out one object and not a new one per call.
    lua.run("row = tolua.cast(rows:objectAtIndex(1), 'TableLoadTxt') a = row:getLoadtxt() b = row:getLoadtxt()");
    EXPECT_EQ(lua.text("rawequal(a, b)"), "true");
    EXPECT_EQ(lua.text("tolua.type(a)"), "TQString");
    EXPECT_EQ(lua.text("a:getData()"), "minus one");

    // The records and their texts outlive the store; the store itself, its arrays and dictionaries do not.
    lua.run("keys = st:getDictTable(EnumStaticTable_Load_Txt) assert(keys:count() == 3)");
    // Everything needed afterwards was fetched before this call: the row, its text a, the array,
    // the dictionary and st.
    lua.run("StaticTable:purgeSingleton()");
    EXPECT_EQ(lua.error("keys:objectForKey(5)"), selfError("objectForKey"));
    EXPECT_EQ(lua.text("a:getData()"), "minus one");
    EXPECT_EQ(lua.number("row:getId()"), -1);
    EXPECT_EQ(lua.error("rows:count()"), selfError("count"));
    // The old st does not turn into the new store; a script has to ask getSingleton again after a
    // purge.
    EXPECT_EQ(lua.error("st:getTableKeyCount(EnumStaticTable_Load_Txt)"), selfError("getTableKeyCount"));
    // Asking again creates a store that has not been initialised, so it has no keys.
    EXPECT_EQ(lua.number("StaticTable:getSingleton():getTableKeyCount(EnumStaticTable_Load_Txt)"), 0);
}

TEST_F(ScriptTablesTest, CastsAnswerOnlyRecordsOfTheirClass)
{
    // The keys 7 and 3 come from the rows written above; RobGoods and FateTemplate are not listed
    // there, so key 1 exists by default.
    lua.run("pay = st:getTableBasic(7, EnumStaticTable_pay_money) goods = st:getTableBasic(1, EnumStaticTable_RobGoods)"
            " fate = st:getTableBasic(1, EnumStaticTable_FateTemplate) config = st:getTableBasic(3, EnumStaticTable_GlobalConfig)");
    // A wrong record class, nil and even an array all give nil from a cast, so scripts can test
    // the result instead of catching an error. The pay value 3000000000 is above the signed 32-bit
    // limit of 2147483647 and must come back positive.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"st:castTableToPayMoney(pay):getPay()", "3000000000"},
        {"st:castTableToPayMoney(pay):getTip():getData()", "tip"},
        {"st:castTableToPayMoney(goods)", "nil"},
        {"st:castTableToPayMoney(nil)", "nil"},
        {"st:castTableToPayMoney(st:getArrTable(EnumStaticTable_pay_money))", "nil"},
        {"st:castTableToRobGoods(goods):getItemId()", "1"},
        {"st:castTableToRobGoods(fate)", "nil"},
        {"st:castTableToFate(fate):getId()", "1"},
        {"st:castTableToFate(pay)", "nil"},
        // The runtime's own cast is checked the same way.
        {"tolua.cast(config, 'TablePetsTemplate')", "nil"},
        {"tolua.cast(config, 'TableGlobalConfig'):getValue()", "40"},
        {"tolua.cast(config, 'TableGlobalConfig'):getContent():getData()", "content"},
        {"tolua.cast(pay, 'TableRobGoods')", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua.text(c.expression), c.value) << c.expression;
}

TEST_F(ScriptTablesTest, TheUnboundGettersAreNotThere)
{
    // All three records are cast to their own class first, so a missing getId below is not just
    // the base class showing through.
    lua.run("pet = tolua.cast(st:getTableBasic(1001, EnumStaticTable_PetsTemplate), 'TablePetsTemplate')"
            " item = tolua.cast(st:getTableBasic(4001, EnumStaticTable_ItemTemplate), 'TableItemTemplate')"
            " book = tolua.cast(st:getTableBasic(1001, EnumStaticTable_illustration_template), 'TableIllustrationtemplate')");
    // These records offer no getId even after the cast; the key is reached through getPetId or
    // getItemId, as the next checks show.
    for (const char* record : {"pet", "item", "book"})
        EXPECT_EQ(lua.text(std::string(record) + ".getId"), "nil") << record;
    EXPECT_EQ(lua.number("pet:getPetId()"), 1001);
    EXPECT_EQ(lua.number("item:getItemId()"), 4001);
    EXPECT_EQ(lua.number("book:getPetId()"), 1001);
    EXPECT_EQ(lua.number("pet:getJoinEffectScale()"), 1);
}

TEST_F(ScriptTablesTest, WrongArgumentsAndNilObjectsRaiseTheirErrors)
{
    lua.run("row = tolua.cast(st:getTableBasic(5, EnumStaticTable_Load_Txt), 'TableLoadTxt')");
    // Unlike nil, which the casts accept, a number given to castTableToFate raises an error. An
    // extra argument is refused too, as with getLoadtxt(1). The calls written with a dot leave out
    // the object or pass nil for it: a missing class fails at position 1, and a nil object gives
    // the self error.
    const std::pair<const char*, std::string> errors[] = {
        {"st:getTableBasic('five', EnumStaticTable_Load_Txt)", argumentError("getTableBasic", 2, "string", "number")},
        {"st:getTableBasic(5)", argumentError("getTableBasic", 3, "[no object]", "number")},
        {"st:getTabelKeyS(EnumStaticTable_Load_Txt, {})", argumentError("getTabelKeyS", 3, "table", "string")},
        {"st:castTableToFate(5)", argumentError("castTableToFate", 2, "number", "EngineObject")},
        {"StaticTable.getSingleton()", argumentError("getSingleton", 1, "[no object]", "StaticTable")},
        {"row:getLoadtxt(1)", argumentError("getLoadtxt", 2, "number", "[no object]")},
        {"StaticTable.getTableBasic(nil, 5, EnumStaticTable_Load_Txt)", selfError("getTableBasic")},
        {"StaticTable.getTableKeyCount(nil, EnumStaticTable_Load_Txt)", selfError("getTableKeyCount")},
        {"TableLoadTxt.getLoadtxt(nil)", selfError("getLoadtxt")},
        {"TablePayMoney.getPay(nil)", selfError("getPay")},
    };
    // The call is printed on failure, since the loop would otherwise not tell which entry went
    // wrong.
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;
}
