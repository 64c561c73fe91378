// The script constants and the sound ids, read through a real Lua state with the script module.
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "ScriptExport.h"
#include "ScriptInterfaceFigures.h"

#include <gtest/gtest.h>

namespace {
class ScriptConstantsTest : public ::testing::Test {
protected:
    void SetUp() override { tolua_scriptexport_open(engine.luaState()); }

    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
};
} // namespace

TEST_F(ScriptConstantsTest, EveryRegisteredConstantHasItsValue)
{
    int checked = 0;
    for (const ExpectedEntry& entry : scriptInterfaceFigures()) {
        if (entry.kind != ExpectedEntry::Constants || lua.text("type(" + entry.name + ")") == "nil")
            continue;
        for (const ExpectedConstant& c : entry.constants) {
            EXPECT_EQ(lua.number(c.name), c.value) << c.name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ScriptConstantsTest, NamesAndGapsAsTheGameSpellsThem)
{
    EXPECT_EQ(lua.number("EnumPgaeHintTypeHorizontal"), 0);
    EXPECT_EQ(lua.number("LuaRoleMoveBeing"), 0);
    EXPECT_EQ(lua.number("DragNodeStatusDragIng"), 2);
    EXPECT_EQ(lua.number("BattlePk"), 1);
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
    EXPECT_EQ(lua.number("EM_UseItem_Faile_effect"), lua.number("EM_UserUpLevel_effect"));
    lua.run("seen608 = false for name, value in pairs(_G) do if name:find('^EM_') and value == 608 then seen608 = true end end");
    EXPECT_EQ(lua.text("seen608"), "false");

    std::string message = lua.error("EM_Login_Bg = 5");
    EXPECT_NE(message.find("attempt to assign to the read-only variable 'EM_Login_Bg'"), std::string::npos) << message;
    // Other globals stay assignable.
    lua.run("someGlobal = 5");
    EXPECT_EQ(lua.number("someGlobal"), 5);
    EXPECT_EQ(lua.number("EM_Login_Bg"), 10001);
}

TEST_F(ScriptConstantsTest, DesignTableIndicesSkipTheBattlesOwnTables)
{
    EXPECT_EQ(lua.number("EnumStaticTable_Min"), 0);
    EXPECT_EQ(lua.number("EnumStaticTable_PKpre"), 87);
    EXPECT_EQ(lua.number("EnumStaticTable_WeeksPack"), 91);
    EXPECT_EQ(lua.number("EnumStaticTable_Max"), 92);
    lua.run("hidden = 0 for name, value in pairs(_G) do"
            "  if name:find('^EnumStaticTable_') and value >= 88 and value <= 90 then hidden = hidden + 1 end end");
    EXPECT_EQ(lua.number("hidden"), 0);
}
