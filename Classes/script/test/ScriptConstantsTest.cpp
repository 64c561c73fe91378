// The script constants and the sound ids, read through a real Lua state with the script module.
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "ScriptBoundTable.h"
#include "ScriptExport.h"
#include "ScriptInterfaceFigures.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Google Test builds the fixture anew for each test and runs SetUp before the body, so the script
// module is opened again on the engine of every test.
class ScriptConstantsTest : public ::testing::Test {
protected:
    void SetUp() override { tolua_scriptexport_open(engine.luaState()); }

    // Has to stay above lua: members are initialised in the order of declaration, and lua's
    // initialiser calls engine.luaState().
    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
};

// Every number the scripts find among the globals, as the table describes them, sorted: the numbers
// stored in the global table and the read-only variables it reads through its getters.
std::vector<std::string> globalNumbers(lua_State* L)
{
    std::vector<std::string> numbers;
    // A nil key starts the traversal. Inside the loop the key lies at -2 and the value at -1.
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        // The key's type is tested before lua_tostring, which would turn a number key into a
        // string in place and upset lua_next. Comparing lua_type also leaves out strings that
        // merely look like numbers.
        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER)
            numbers.push_back(ScriptBoundTable::describeNumber(lua_tostring(L, -2), lua_tonumber(L, -1), false));
        // Drops the value and keeps the key, from which lua_next continues.
        lua_pop(L, 1);
    }
    // After the two pushes .get is at -2 and .set at -1; where one does not exist a nil takes its
    // place, so the positions hold.
    lua_getfield(L, LUA_GLOBALSINDEX, ".get");
    lua_getfield(L, LUA_GLOBALSINDEX, ".set");
    if (lua_istable(L, -2)) {
        lua_pushnil(L);
        while (lua_next(L, -3)) {
            // Only the names matter here. With the value gone the key is on top, so the continue
            // below already leaves the stack as lua_next wants it.
            lua_pop(L, 1);
            if (lua_type(L, -1) != LUA_TSTRING)
                continue;
            const std::string name = lua_tostring(L, -1);
            // An ordinary global read, so the number comes through the getter. The stack is now
            // .get, .set, key, value, which puts .set at -3.
            lua_getglobal(L, name.c_str());
            bool writable = false;
            if (lua_istable(L, -3)) {
                // A name with a getter but no entry in .set counts as read-only.
                lua_getfield(L, -3, name.c_str());
                writable = !lua_isnil(L, -1);
                lua_pop(L, 1);
            }
            if (lua_type(L, -1) == LUA_TNUMBER)
                numbers.push_back(ScriptBoundTable::describeNumber(name, lua_tonumber(L, -1), !writable));
            lua_pop(L, 1);
        }
    }
    // Removes .get and .set, whether tables or nils, and so brings the stack back to its height on
    // entry.
    lua_pop(L, 2);
    // lua_next promises no order, so the list is sorted to be comparable.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Compares whole descriptions, both sides sorted. A line only the table has comes out as
// "missing:", one only the Lua state has as "extra:", and an empty result means that they agree.
std::vector<std::string> numberDifferences(lua_State* L, const ScriptBoundTable& table)
{
    std::vector<std::string> expected = table.globalNumbers();
    std::sort(expected.begin(), expected.end());
    return listDifferences(expected, globalNumbers(L));
}
} // namespace

TEST_F(ScriptConstantsTest, TheGlobalNumbersAreThoseOfTheFamiliesTheTableBinds)
{
    const ScriptBoundTable table = ScriptBoundTable::load();
    ASSERT_EQ(table.problems(), std::vector<std::string>{});
    ASSERT_FALSE(table.globalNumbers().empty());
    EXPECT_EQ(numberDifferences(engine.luaState(), table), std::vector<std::string>{});
}

// The comparison itself: a family that is not there, a number too many, a wrong value and a family
// bound without its line in the table must show.
TEST_F(ScriptConstantsTest, AMissingFamilyOrAnUnlistedNumberFailsTheComparison)
{
    const ScriptBoundTable table = ScriptBoundTable::load();
    // Two numbers go, one changes and one is new. The change of TQReturnKeyGo from 1 to 7 shows
    // twice, as the missing "= 1" and the extra "= 7", because name and value are compared as one
    // text.
    lua.run("NavigateStyleScale = nil; NavigateStyleNull = nil; TQReturnKeyGo = 7; LooseNumber = 1.5");
    EXPECT_EQ(numberDifferences(engine.luaState(), table),
              (std::vector<std::string>{"missing: NavigateStyleNull = 5", "missing: NavigateStyleScale = 4",
                                        "missing: TQReturnKeyGo = 1", "extra: LooseNumber = 1.5", "extra: TQReturnKeyGo = 7"}));

    std::string text = ScriptBoundTable::checkedInText();
    const std::string line = "variables EnumSound\n";
    // Must stop the test here, since erase throws when it is given npos as its position.
    ASSERT_NE(text.find(line), std::string::npos);
    text.erase(text.find(line), line.size());
    // Puts back what the first half changed, so that the sound ids are the only differences left.
    lua.run("NavigateStyleScale = 4; NavigateStyleNull = 5; TQReturnKeyGo = 1; LooseNumber = nil");
    const std::vector<std::string> differences = numberDifferences(engine.luaState(), ScriptBoundTable::parse(text));
    // One difference for each sound id, no more and no fewer. The list is sorted, so its front is
    // the first id by name.
    ASSERT_EQ(differences.size(), soundIdFigures().size());
    EXPECT_EQ(differences.front(), "extra: EM_AlchemyClick_effect = 614 (read-only)");
}

TEST_F(ScriptConstantsTest, NamesAndGapsAsTheGameSpellsThem)
{
    EXPECT_EQ(lua.number("EnumPgaeHintTypeHorizontal"), 0);
    EXPECT_EQ(lua.number("LuaRoleMoveBeing"), 0);
    EXPECT_EQ(lua.number("DragNodeStatusDragIng"), 2);
    EXPECT_EQ(lua.number("BattlePk"), 1);
    // A name that was never bound reads as nil, which lua.text gives as the string "nil".
    EXPECT_EQ(lua.text("BattleModePk"), "nil");
    EXPECT_EQ(lua.number("EnumType9Atlas99"), 99);
    EXPECT_EQ(lua.text("EnumType9Atlas100"), "nil");
    // The battle modes leave 9, 10 and 12 to 19 unnamed.
    lua.run("unnamed = 0 for name, value in pairs(_G) do"
            "  if name:find('^Battle') and type(value) == 'number' and ((value >= 9 and value <= 10) or (value >= 12 and value <= 19)) then"
            "    unnamed = unnamed + 1 end end");
    EXPECT_EQ(lua.number("unnamed"), 0);
}

TEST_F(ScriptConstantsTest, SoundIdsAreReadOnlyNumbers)
{
    for (const ExpectedConstant& id : soundIdFigures())
        EXPECT_EQ(lua.number(id.name), id.value) << id.name;
    // Two names may share one id, so a value does not identify its name.
    EXPECT_EQ(lua.number("EM_UseItem_Faile_effect"), lua.number("EM_UserUpLevel_effect"));
    lua.run("seen608 = false for name, value in pairs(_G) do if name:find('^EM_') and value == 608 then seen608 = true end end");
    EXPECT_EQ(lua.text("seen608"), "false");

    std::string message = lua.error("EM_Login_Bg = 5");
    EXPECT_EQ(message, "snippet:1: attempt to assign to the read-only variable 'EM_Login_Bg'");
    // Other globals stay assignable.
    lua.run("someGlobal = 5");
    EXPECT_EQ(lua.number("someGlobal"), 5);
    // The refused assignment has left the old value in place.
    EXPECT_EQ(lua.number("EM_Login_Bg"), 10001);
}

TEST_F(ScriptConstantsTest, DesignTableIndicesSkipTheBattlesOwnTables)
{
    EXPECT_EQ(lua.number("EnumStaticTable_Min"), 0);
    EXPECT_EQ(lua.number("EnumStaticTable_PKpre"), 87);
    // The numbering keeps its gap: 87 is followed by 91, and the loop below counts the names that
    // hold 88, 89 or 90.
    EXPECT_EQ(lua.number("EnumStaticTable_WeeksPack"), 91);
    EXPECT_EQ(lua.number("EnumStaticTable_Max"), 92);
    lua.run("hidden = 0 for name, value in pairs(_G) do"
            "  if name:find('^EnumStaticTable_') and value >= 88 and value <= 90 then hidden = hidden + 1 end end");
    EXPECT_EQ(lua.number("hidden"), 0);
}
