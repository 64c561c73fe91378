// The hand-over of the kept int list into a Lua table, on a real Lua 5.1 state.
#include "Global.h"

#include "EngineLog.h"
#include "RecordingScriptEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

namespace {
// The recording engine with a real Lua state behind it.
class LuaStateEngine : public RecordingScriptEngine {
public:
    // The standard libraries are opened because the scripts below call table.concat, tostring,
    // setmetatable and error.
    LuaStateEngine() : m_state(luaL_newstate()) { luaL_openlibs(m_state); }
    // The tests declare their Global after the engine, so it is destroyed first, while the state
    // is still open.
    ~LuaStateEngine() override { lua_close(m_state); }
    lua_State* luaState() override { return m_state; }

    // ASSERT_EQ leaves just this helper, not the calling test, which goes on after a script error
    // with the failure recorded.
    void run(const char* source)
    {
        ASSERT_EQ(luaL_dostring(m_state, source), 0) << lua_tostring(m_state, -1);
    }
    // The value of a Lua expression as text.
    std::string eval(const std::string& expression)
    {
        // tostring turns nil, booleans and tables into text, so lua_tostring does not answer null
        // for them.
        std::string source = "return tostring(" + expression + ")";
        if (luaL_dostring(m_state, source.c_str()) != 0) {
            // Copied before the pop, because Lua may collect the string once it has left the
            // stack.
            std::string error = lua_tostring(m_state, -1);
            lua_pop(m_state, 1);
            return "error: " + error;
        }
        std::string value = lua_tostring(m_state, -1);
        lua_pop(m_state, 1);
        return value;
    }

private:
    lua_State* m_state;
};
} // namespace

TEST(GlobalLuaTabTest, FillsOneToNAndKeepsTheOtherEntries)
{
    LuaStateEngine lua;
    lua.run("keys = { 'a', 'b', 'c', 'd', 'e', name = 'kept' }");
    Global global;
    // The smallest int is written as a difference because 2147483648 alone does not fit an int
    // before the minus applies.
    global.setLuaTab({7, -2147483647 - 1, 2147483647});
    // The call must leave the Lua stack at the height it found, or repeated calls would slowly
    // fill it.
    const int top = lua_gettop(lua.luaState());
    EXPECT_EQ(global.getLuaTab("keys"), 1);
    EXPECT_EQ(lua_gettop(lua.luaState()), top);
    // Three values replace 'a', 'b' and 'c'; the table is neither cleared nor cut to the length of
    // the list, so 'd' and 'e' remain.
    EXPECT_EQ(lua.eval("table.concat(keys, ',')"), "7,-2147483648,2147483647,d,e");
    EXPECT_EQ(lua.eval("keys.name"), "kept");
}

TEST(GlobalLuaTabTest, TheKeptListServesLaterCallsAndIsReplacedBySetLuaTab)
{
    LuaStateEngine lua;
    lua.run("first = {} second = {}");
    Global global;
    global.setLuaTab({1, 2});
    EXPECT_EQ(global.getLuaTab("first"), 1);
    EXPECT_EQ(global.getLuaTab("second"), 1);
    EXPECT_EQ(lua.eval("#first .. ' ' .. #second"), "2 2");
    // An empty list still counts as a success when the table exists: the answer is 1 and the entry
    // 9 is untouched.
    global.setLuaTab({});
    lua.run("third = { 9 }");
    EXPECT_EQ(global.getLuaTab("third"), 1);
    EXPECT_EQ(lua.eval("third[1]"), "9");
}

TEST(GlobalLuaTabTest, AGlobalThatIsNotATableAnswersZeroAndWritesNothing)
{
    LuaStateEngine lua;
    lua.run("number = 5 text = 'abc' func = function() end");
    Global global;
    global.setLuaTab({1, 2, 3});
    for (const char* name : {"number", "text", "func", "missing"}) {
        SCOPED_TRACE(name);
        const int top = lua_gettop(lua.luaState());
        EXPECT_EQ(global.getLuaTab(name), 0);
        EXPECT_EQ(lua_gettop(lua.luaState()), top);
    }
    // The pieces join to "5", "abc" and "nil", which shows both values unchanged and no global
    // created under the unknown name.
    EXPECT_EQ(lua.eval("number .. text .. tostring(missing)"), "5abcnil");
    EXPECT_EQ(global.getLuaTab(nullptr), 0);
}

TEST(GlobalLuaTabTest, AScriptErrorWhileReadingTheGlobalIsLoggedAndContained)
{
    LuaStateEngine lua;
    // __index runs for names absent from _G, so merely looking up "strict" raises an error.
    // Outside a protected call Lua would end the process.
    lua.run("setmetatable(_G, { __index = function(_, k) error('undeclared ' .. k) end })");
    Global global;
    global.setLuaTab({1});
    EngineLog::clearRecent();
    const int top = lua_gettop(lua.luaState());
    EXPECT_EQ(global.getLuaTab("strict"), 0);
    EXPECT_EQ(lua_gettop(lua.luaState()), top);
    // Lua builds the chunk name from the start of the script's source, so editing the script above
    // changes this expected text.
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("Global::getLuaTab(strict): [string \"setmetatable(_G, { __index = function(_, "
                                    "k)...\"]:1: undeclared strict"));
}

TEST(GlobalLuaTabTest, WithoutALuaStateItAnswersZero)
{
    Global global;
    global.setLuaTab({1});
    // Asked first with no engine made by this test, then with one that has no real Lua state
    // behind it.
    EXPECT_EQ(global.getLuaTab("keys"), 0);
    RecordingScriptEngine withoutState;
    EXPECT_EQ(global.getLuaTab("keys"), 0);
}
