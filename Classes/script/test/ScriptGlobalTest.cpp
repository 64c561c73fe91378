// Global and the player's record as the scripts see them: the constructors and the collector, the record's
// members, and what reaches native code and the Android snapshot.
#include "EngineLog.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "LuaEngine.h"
#include "LuaObjectRegistry.h"
#include "LuaSnippet.h"
#include "ScriptExport.h"
#include "TQDataTransThread.h"
#include "ToluaRuntime.h"
#include "UserInfoSnapshot.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {
// Lua chunks read and write the player's record inside a Global, and the checks look at the native
// _userInfo_ behind it. The class sets up its own director, engine and snippet, and registers the
// script module before a chunk runs. The kMembers table drives the tests of member access and of
// whole-record assignment, while tracked() follows which Globals the Lua state still holds. The
// singleton is shared with native code, and some tests need it untouched at their start: they
// expect level 0 or an empty published name.
class ScriptGlobalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        tolua_scriptexport_open(engine.luaState());
    }

    // A record does not count by itself: three script-made Globals and the singleton give 4, even
    // after their records have been used.
    int tracked() { return LuaObjectRegistry::boundCount(engine.luaState()); }

    // Assignments raise without the "snippet:1:" that reading a variable or calling a function
    // puts in front, so the text here has no place in it.
    static std::string assignmentError(const std::string& value, const std::string& expected)
    {
        return "invalid type in variable assignment.\n     value is '" + value + "'; '" + expected + "' expected.\n";
    }

    // The order of these members matters: the snippet takes its state from the engine and so must
    // come after it. Destruction runs the other way round, so the director outlives the engine.
    HeadlessDirector director;
    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
};

struct Member {
    const char* name;
    // The script value written, and how the native record shows it.
    const char* script;
    // The check reads the native field directly. A getter and a setter bound to the same wrong
    // field would agree with each other if the value were only read back in Lua.
    std::function<bool(const _userInfo_&)> stored;
};

// Every member with a value of its own, so a member bound to the wrong field shows.
const Member kMembers[] = {
    {"idAccount", "101", [](const _userInfo_& r) { return r.idAccount == 101; }},
    {"userName", "'hero'", [](const _userInfo_& r) { return r.userName == "hero"; }},
    {"serverId", "102", [](const _userInfo_& r) { return r.serverId == 102; }},
    {"serverName", "'north'", [](const _userInfo_& r) { return r.serverName == "north"; }},
    {"serverTitle", "'North 1'", [](const _userInfo_& r) { return r.serverTitle == "North 1"; }},
    {"level", "103", [](const _userInfo_& r) { return r.level == 103; }},
    {"vip_level", "104", [](const _userInfo_& r) { return r.vip_level == 104; }},
    {"gameIp", "'10.0.0.5'", [](const _userInfo_& r) { return r.gameIp == "10.0.0.5"; }},
    {"gamePort", "105", [](const _userInfo_& r) { return r.gamePort == 105; }},
    {"point_money", "106", [](const _userInfo_& r) { return r.point_money == 106; }},
    {"create_time", "107", [](const _userInfo_& r) { return r.create_time == 107; }},
    {"family", "'wolves'", [](const _userInfo_& r) { return r.family == "wolves"; }},
    {"power", "108", [](const _userInfo_& r) { return r.power == 108; }},
    {"sex", "109", [](const _userInfo_& r) { return r.sex == 109; }},
    {"family_id", "110", [](const _userInfo_& r) { return r.family_id == 110; }},
    {"family_pos", "111", [](const _userInfo_& r) { return r.family_pos == 111; }},
    {"history_pay", "112", [](const _userInfo_& r) { return r.history_pay == 112; }},
};

// Fills every member of the record the expression gives.
std::string fillAll(const std::string& record)
{
    std::string chunk;
    // Gives for example "record.idAccount = 101 record.userName = 'hero' ". The closing space
    // separates the statements and lets a caller append more code.
    for (const Member& m : kMembers)
        chunk += record + "." + m.name + " = " + m.script + " ";
    return chunk;
}
} // namespace

TEST_F(ScriptGlobalTest, EveryMemberOfTheSingletonsRecordReachesNativeCode)
{
    lua.run("record = Global:getSingleton().m_userInfo " + fillAll("record"));
    const _userInfo_& native = Global::getSingleton()->m_userInfo;
    for (const Member& m : kMembers) {
        EXPECT_TRUE(m.stored(native)) << m.name;
        // Both sides go through tostring in Lua, so numbers and texts are compared in the same
        // format.
        EXPECT_EQ(lua.text(std::string("tostring(record.") + m.name + ")"), lua.text(std::string("tostring(") + m.script + ")"))
            << m.name;
    }
}

TEST_F(ScriptGlobalTest, IntMembersTruncateAndTextMembersTakeNilAsEmpty)
{
    struct Case {
        const char* value;
        int stored;
    };
    // Fractions are cut towards zero: -3.9 gives -3, where rounding down would give -4. A text
    // that reads as a number is taken. Values beyond int stop at its limits and not-a-number gives
    // 0, results that a plain C++ cast does not guarantee.
    const Case cases[] = {{"3.9", 3}, {"-3.9", -3}, {"'12'", 12}, {"1e20", INT_MAX}, {"-1e20", INT_MIN}, {"0/0", 0}};
    lua.run("record = Global:getSingleton().m_userInfo");
    _userInfo_& native = Global::getSingleton()->m_userInfo;
    for (const Case& c : cases) {
        lua.run(std::string("record.level = ") + c.value);
        EXPECT_EQ(native.level, c.stored) << c.value;
    }

    // The name is filled first, so that the empty text afterwards can only come from the nil.
    lua.run("record.userName = 'hero'");
    lua.run("record.userName = nil");
    EXPECT_EQ(native.userName, "");
    lua.run("record.family = 42");
    EXPECT_EQ(native.family, "42");

    // Known values are set natively, so the last two checks can show that a refused write left the
    // record as it was.
    native.level = 5;
    native.userName = "kept";
    // Here nil is an error, while a text member takes it as empty. 'text' is refused where '12'
    // was taken, because it does not read as a number.
    for (auto [wrong, type] : {std::pair{"{}", "table"}, {"'text'", "string"}, {"true", "boolean"}, {"nil", "nil"}})
        EXPECT_EQ(lua.error(std::string("record.level = ") + wrong), assignmentError(type, "number"));
    EXPECT_EQ(lua.error("record.userName = {}"), assignmentError("table", "string"));
    EXPECT_EQ(native.level, 5);
    EXPECT_EQ(native.userName, "kept");
}

TEST_F(ScriptGlobalTest, NilOrDeadSelfRaisesTheObjectErrors)
{
    // Takes the getter itself out of the class table and calls it with nil. Written as an ordinary
    // member access, a nil record would fail in Lua before the binding was reached.
    std::string message = lua.error("return rawget(UserInfo, '.get').level(nil)");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in accessing variable 'level'");
    message = lua.error("Global.getMainTrans(nil)");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in function 'getMainTrans'");
    // An argument left out is not the same as nil: it is reported as a wrong argument #1, not as
    // an invalid self.
    message = lua.error("Global.getMainTrans()");
    EXPECT_EQ(message,
              "snippet:1: error in function 'getMainTrans'.\n"
              "     argument #1 is '[no object]'; 'Global' expected.\n");

    // A Global native code destroyed takes the record the scripts hold with it.
    auto* global = new Global();
    tolua_pushobject(engine.luaState(), global, "Global");
    lua_setglobal(engine.luaState(), "native");
    lua.run("record = native.m_userInfo record.level = 4");
    EXPECT_EQ(global->m_userInfo.level, 4);
    // This drops the reference from new and destroys the object, so the pointer must not be used
    // from here on.
    global->release();
    message = lua.error("return record.level");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in accessing variable 'level'");
    // The value assigned is a good record, so the error can only be about the dead Global on the
    // left.
    message = lua.error("native.m_userInfo = Global().m_userInfo");
    EXPECT_EQ(message, "invalid 'self' in accessing variable 'm_userInfo'");
    // The dead record still has the right type name, so the message gives UserInfo both as what
    // came and as what was expected.
    message = lua.error("Global:getSingleton().m_userInfo = record");
    EXPECT_EQ(message, assignmentError("UserInfo", "UserInfo"));
}

TEST_F(ScriptGlobalTest, ScriptMadeGlobalsAreTheirOwnAndOnlyNewOnesSurviveCollection)
{
    lua.run("a = Global() b = Global:new_local() c = Global:new()");
    EXPECT_EQ(tracked(), 3);
    // The pointer is taken while the script variable still exists; after the collection it is the
    // test's only way to the object.
    auto* kept = lua.object<Global>("c");
    ASSERT_NE(kept, nullptr);
    lua.run("for _, g in ipairs({a, b, c}) do assert(g ~= Global:getSingleton()) end"
            " a.m_userInfo.level = 1 b.m_userInfo.level = 2 c.m_userInfo.level = 3");
    EXPECT_EQ(Global::getSingleton()->m_userInfo.level, 0);
    // Three script-made Globals plus the singleton, which was bound when the loop compared against
    // it.
    EXPECT_EQ(tracked(), 4);

    // Their records kept them until the records went too (a weak table needs a few cycles).
    lua.run("a, b, c = nil, nil, nil for i = 1, 4 do collectgarbage('collect') end");
    EXPECT_EQ(tracked(), 2) << "the singleton and the object of new stay";
    EXPECT_EQ(kept->m_userInfo.level, 3);
    // The collector left the object of new alone, so its reference is given up here.
    kept->release();

    // A call through the class table raises from the metamethod, without the snippet's place.
    const std::string extraArgument =
        "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n";
    // The class table is argument #1, so the surplus value is number 2. Both new and new_local
    // report themselves as 'new'.
    const std::pair<const char*, std::string> calls[] = {
        {"Global:new(1)", "snippet:1: " + extraArgument},
        {"Global:new_local(1)", "snippet:1: " + extraArgument},
        {"Global(1)", extraArgument},
        {"Global.new()", "snippet:1: error in function 'new'.\n     argument #1 is '[no object]'; 'Global' expected.\n"},
        {"Global.new_local({})",
            "snippet:1: error in function 'new'.\n     argument #1 is 'table'; 'Global' expected.\n"},
    };
    for (const auto& [call, message] : calls)
        EXPECT_EQ(lua.error(call), message) << call;
}

TEST_F(ScriptGlobalTest, RecordOfACollectedGlobalStaysValidWhileHeld)
{
    lua.run("record = Global().m_userInfo collectgarbage('collect') collectgarbage('collect')");
    // The one object counted is the Global, which no variable names any more; the record alone
    // keeps it through two collections.
    EXPECT_EQ(tracked(), 1);
    lua.run("record.level = 7 record.userName = 'alive'");
    EXPECT_EQ(lua.number("record.level"), 7);
    EXPECT_EQ(lua.text("record.userName"), "alive");

    // The record goes first, then the Global it kept (a weak table needs a few cycles).
    lua.run("record = nil for i = 1, 4 do collectgarbage('collect') end");
    EXPECT_EQ(tracked(), 0);
}

TEST_F(ScriptGlobalTest, AssigningARecordCopiesEveryMemberAtOnce)
{
    // The record in held is taken before the assignment, to show afterwards that the assignment
    // filled the existing record and did not put another in its place.
    lua.run("held = Global:getSingleton().m_userInfo"
            " source = Global().m_userInfo " + fillAll("source") +
            " Global:getSingleton().m_userInfo = source");
    const _userInfo_& native = Global::getSingleton()->m_userInfo;
    for (const Member& m : kMembers)
        EXPECT_TRUE(m.stored(native)) << m.name;
    // A record taken earlier is the same record; the source was copied, not shared.
    EXPECT_EQ(lua.text("held.family"), "wolves");
    lua.run("source.level = 1");
    EXPECT_EQ(native.level, 103);

    // For nil the message asks for a 'value', for other types it asks for a UserInfo. A whole
    // Global is refused too, although it contains a record.
    const std::pair<const char*, std::string> wrongs[] = {{"nil", assignmentError("nil", "value")},
        {"5", assignmentError("number", "UserInfo")}, {"'text'", assignmentError("string", "UserInfo")},
        {"Global()", assignmentError("Global", "UserInfo")}};
    for (const auto& [wrong, message] : wrongs)
        EXPECT_EQ(lua.error(std::string("Global:getSingleton().m_userInfo = ") + wrong), message);
    // None of the refused assignments touched the record.
    EXPECT_EQ(native.userName, "hero");
}

TEST_F(ScriptGlobalTest, ScriptWritesToTheSingletonArePublishedAfterTheFrame)
{
    lua.run("Global:getSingleton().m_userInfo.userName = 'hero' Global:getSingleton().m_userInfo.level = 12");
    // The write has reached the Global, but the snapshot still shows the old empty name until a
    // frame has run.
    EXPECT_EQ(UserInfoSnapshot::read().userName, "");
    director.step();
    EXPECT_EQ(UserInfoSnapshot::read().userName, "hero");
    EXPECT_EQ(UserInfoSnapshot::read().level, 12);

    // A Global made by the script is a record of its own, so a frame after writing to it must
    // leave the published name alone.
    lua.run("other = Global() other.m_userInfo.userName = 'someone else'");
    director.step();
    EXPECT_EQ(UserInfoSnapshot::read().userName, "hero");
}

TEST_F(ScriptGlobalTest, MainConnectionIsTheOneNativeCodeUses)
{
    lua.run("link = Global:getSingleton():getMainTrans()");
    EXPECT_EQ(lua.object<TQDataTransThread>("link"), Global::getMainTrans());
    // A fresh Global answers with the same connection, so it does not belong to the object asked.
    EXPECT_EQ(lua.text("link == Global():getMainTrans()"), "true");
    // Fetching the connection does not start its thread.
    EXPECT_EQ(lua.text("link:isRunning()"), "false");
}
