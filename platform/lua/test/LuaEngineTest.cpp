// The Lua engine: sources, globals and handlers through protected calls, with errors logged.
#include "LuaEngine.h"
#include "LuaHandlerRegistry.h"
#include "LuaSnippet.h"

#include "EngineLog.h"
#include "ScriptEngineManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
// Runs the Lua engine through its native interface: source text, global functions, script handlers
// and the installed engine. The tests check two things after a call, the returned number and the
// exact lines in the engine log, and several also check that the Lua stack is empty again.
// Handlers are Lua functions kept in a registry and called by an integer handle until they are
// released. The memory tests give the engine an allocator of their own, which counts what Lua
// takes and can refuse it.
class LuaEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        // The tests compare the full list of recent lines, so lines left by an earlier test would
        // make them fail.
        EngineLog::clearRecent();
    }

    // A handle for the function the expression gives, as a native setter would get it.
    int handlerFor(const std::string& expression)
    {
        // Turns an expression into a chunk that yields its value, so a name like "record" and an
        // inline function both work.
        std::string chunk = "return " + expression;
        lua_State* L = engine.luaState();
        EXPECT_EQ(luaL_loadstring(L, chunk.c_str()), 0);
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
        int handle = LuaHandlerRegistry::add(L, -1);
        // The registry keeps the function, so the stack copy can go. Leaving it would break the
        // tests that expect an empty stack.
        lua_pop(L, 1);
        return handle;
    }

    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
};
} // namespace

TEST_F(LuaEngineTest, RunSourceRunsTextAndReportsFailures)
{
    EXPECT_EQ(engine.runSource("answer = 6 * 7"), 0);
    EXPECT_EQ(lua.number("answer"), 42);

    EXPECT_NE(engine.runSource("answer = = 1"), 0);
    EXPECT_NE(engine.runSource(nullptr), 0);
    // Only the syntax error was logged: the null source was refused with a nonzero result but
    // without a line.
    EXPECT_EQ(EngineLog::recentLines(),
              std::vector<std::string>{"[LUA ERROR] [string \"answer = = 1\"]:1: unexpected symbol near '='"});
    EXPECT_EQ(lua_gettop(engine.luaState()), 0);
}

TEST_F(LuaEngineTest, ScriptErrorIsLoggedWithItsTraceback)
{
    EXPECT_NE(engine.runSource("local function inner() error('broken') end\nfunction outer() inner() end\nouter()"), 0);
    // Lua names a chunk made from text after its first line and puts "..." for the rest.
    const std::string chunk = "[string \"local function inner() error('broken') end...\"]";
    EXPECT_EQ(EngineLog::recentLines(),
              std::vector<std::string>{"[LUA ERROR] in source: " + chunk + ":1: broken\n"
                                       "stack traceback:\n"
                                       "\t[C]: in function 'error'\n"
                                       "\t" + chunk + ":1: in function 'inner'\n"
                                       "\t" + chunk + ":2: in function 'outer'\n"
                                       "\t" + chunk + ":3: in main chunk"});
    EXPECT_EQ(lua_gettop(engine.luaState()), 0);
}

TEST_F(LuaEngineTest, PrecompiledChunkIsRefused)
{
    lua.run("ran = false; dumped = string.dump(function() ran = true end)");
    std::string dumped = lua.text("dumped");
    // A precompiled Lua chunk starts with the escape byte 0x1B, which source text does not; this
    // makes sure the test really holds a dump.
    ASSERT_EQ(static_cast<unsigned char>(dumped[0]), 0x1B);

    // c_str() ends at the dump's first zero byte, but the refusal needs no more than the
    // beginning.
    EXPECT_NE(engine.runSource(dumped.c_str()), 0);
    EXPECT_EQ(lua.text("ran"), "false");
    EXPECT_EQ(EngineLog::recentLines(), std::vector<std::string>{"[LUA ERROR] refused to run a precompiled chunk"});
}

TEST_F(LuaEngineTest, CallGlobalFunction)
{
    lua.run("calls = 0; function count() calls = calls + 1 end; function broken() error('no') end; notAFunction = 3");
    EXPECT_EQ(engine.callGlobalFunction("count"), 0);
    EXPECT_EQ(lua.number("calls"), 1);

    EXPECT_NE(engine.callGlobalFunction("missing"), 0);
    // A global that is not a function is reported just like one that does not exist.
    EXPECT_NE(engine.callGlobalFunction("notAFunction"), 0);
    EXPECT_NE(engine.callGlobalFunction("broken"), 0);
    EXPECT_NE(engine.callGlobalFunction(nullptr), 0);
    // Three lines for four failures: the null name is refused without one.
    EXPECT_EQ(EngineLog::recentLines(), (std::vector<std::string>{
                                            "[LUA ERROR] no global function 'missing'",
                                            "[LUA ERROR] no global function 'notAFunction'",
                                            "[LUA ERROR] in broken: snippet:1: no\n"
                                            "stack traceback:\n"
                                            "\t[C]: in function 'error'\n"
                                            "\tsnippet:1: in function <snippet:1>",
                                        }));
    EXPECT_EQ(lua_gettop(engine.luaState()), 0);
}

TEST_F(LuaEngineTest, HandlerCallsPassTheirArgumentsAndAnswerTheFirstNumber)
{
    // Joins its arguments with commas so that their number, order and values show in one text, and
    // answers 7 so that the result can be checked as well.
    lua.run("function record(...) seen = table.concat({...}, ',') return 7 end");
    int record = handlerFor("record");

    struct Case {
        std::function<int()> call;
        const char* seen;
    };
    const Case cases[] = {
        {[&] { return engine.callHandler(record, 1); }, "1"},
        {[&] { return engine.callHandlerWithInt(record, -2); }, "-2"},
        {[&] { return engine.callHandlerWithTwoInts(record, 3, 4); }, "3,4"},
        {[&] { return engine.callHandlerWithIntString(record, 5, "text"); }, "5,text"},
        {[&] { return engine.callHandlerWithThreeInts(record, 6, 7, 8); }, "6,7,8"},
        {[&] { return engine.callHandlerWithTwoIntsString(record, 9, 4, "word"); }, "9,4,word"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), 7) << c.seen;
        EXPECT_EQ(lua.text("seen"), c.seen);
    }

    // Only a real number counts as an answer, so a text gives 0, as does a function that returns
    // nothing.
    EXPECT_EQ(engine.callHandlerWithInt(handlerFor("function() return 'seven' end"), 1), 0);
    // An answer too large for an int stops at the largest int instead of wrapping.
    EXPECT_EQ(engine.callHandlerWithInt(handlerFor("function() return 1e20 end"), 1), 2147483647);
    EXPECT_EQ(engine.callHandlerWithInt(handlerFor("function() end"), 1), 0);
    EXPECT_EQ(lua_gettop(engine.luaState()), 0);
}

TEST_F(LuaEngineTest, HandlerRoundTripAndRelease)
{
    lua.run("function double(x) return x * 2 end");
    int first = handlerFor("double");
    int second = handlerFor("double");
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    // Adding the same function twice gives two handles, so one holder can release its own without
    // taking the function from the other.
    EXPECT_NE(first, second);
    EXPECT_EQ(engine.callHandlerWithInt(first, 21), 42);

    engine.releaseHandler(first);
    EXPECT_FALSE(LuaHandlerRegistry::isLive(engine.luaState(), first));
    // A released handle gives 0 and a log line, the same number a handler without an answer gives,
    // so only the log tells them apart.
    EXPECT_EQ(engine.callHandlerWithInt(first, 21), 0);
    EXPECT_EQ(EngineLog::recentLines(),
              std::vector<std::string>{"[LUA ERROR] no script handler " + std::to_string(first)});
    EXPECT_EQ(engine.callHandlerWithInt(second, 4), 8);

    // Releasing the zero handle or one that was never given out must leave the live handlers
    // alone.
    engine.releaseHandler(0);
    engine.releaseHandler(12345);
    EXPECT_EQ(engine.callHandlerWithInt(0, 1), 0);
    // Only the second handle is left.
    EXPECT_EQ(LuaHandlerRegistry::liveCount(engine.luaState()), 1);
}

TEST_F(LuaEngineTest, ScriptErrorInsideHandlerIsLoggedAndTheCallerGoesOn)
{
    lua.run("function fails(tag) error('handler ' .. tag .. ' broke') end");
    int handle = handlerFor("fails");
    // The handler stays usable, and the state is clean.
    EXPECT_EQ(engine.callHandlerWithInt(handle, 5), 0);
    // The first failure must not have used up the handle or left anything on the stack for this
    // call to trip over.
    EXPECT_EQ(engine.callHandlerWithInt(handle, 6), 0);
    auto logged = [](int tag) {
        return "[LUA ERROR] in script handler: snippet:1: handler " + std::to_string(tag) +
            " broke\nstack traceback:\n\t[C]: in function 'error'\n\tsnippet:1: in function <snippet:1>";
    };
    EXPECT_EQ(EngineLog::recentLines(), (std::vector<std::string>{logged(5), logged(6)}));
    EXPECT_EQ(lua_gettop(engine.luaState()), 0);
}

TEST_F(LuaEngineTest, InstallingTwiceIsHarmlessAndDestructionUninstalls)
{
    auto* other = new LuaEngine();
    ScriptEngineManager::sharedManager()->setScriptEngine(other);
    // Installing the engine that is already installed must not destroy it, since the test still
    // uses and deletes it below.
    ScriptEngineManager::sharedManager()->setScriptEngine(other);
    EXPECT_EQ(ScriptEngineManager::current(), other);
    // The engine removes itself from the manager when it dies, so the manager is not left with a
    // dangling pointer.
    delete other;
    EXPECT_EQ(ScriptEngineManager::current(), nullptr);
}

TEST_F(LuaEngineTest, DefaultEngineIsSharedUntilPurged)
{
    LuaEngine* shared = LuaEngine::defaultEngine();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(LuaEngine::defaultEngine(), shared);
    ScriptEngineManager::sharedManager()->setScriptEngine(shared);
    // Purging destroys the shared engine and also uninstalls it; the next defaultEngine() call
    // makes a new one.
    LuaEngine::purgeDefaultEngine();
    EXPECT_EQ(ScriptEngineManager::current(), nullptr);
    LuaEngine* again = LuaEngine::defaultEngine();
    ASSERT_NE(again, nullptr);
    LuaEngine::purgeDefaultEngine();
}

namespace {
// An allocator that keeps the bytes it has out; one that refuses every request once it is told to.
struct MemoryLedger {
    long long bytesOut = 0;
    // Counts successful requests, including blocks that were resized, and does not go down when
    // memory is freed.
    unsigned long handedOut = 0;
    bool refuse = false;

    // Follows Lua's allocator contract: a new size of 0 frees the block, anything else allocates
    // or resizes it. Growing a block from 16 to 40 bytes adds 24 to the ledger, and freeing it
    // later takes 40 off.
    static void* allocate(void* data, void* block, size_t oldSize, size_t newSize)
    {
        auto* ledger = static_cast<MemoryLedger*>(data);
        if (newSize == 0) {
            if (block)
                ledger->bytesOut -= static_cast<long long>(oldSize);
            std::free(block);
            return nullptr;
        }
        // Stands after the freeing branch, so a refusing allocator still takes blocks back.
        if (ledger->refuse)
            return nullptr;
        void* moved = std::realloc(block, newSize);
        // When realloc fails the old block stays valid, so the ledger must stay as it was.
        if (moved) {
            // Without an old block the old size does not describe memory this ledger handed out,
            // so it counts as 0.
            ledger->bytesOut += static_cast<long long>(newSize) - static_cast<long long>(block ? oldSize : 0);
            ++ledger->handedOut;
        }
        return moved;
    }
};
} // namespace

TEST(LuaEngineMemory, AGivenAllocatorServesTheWholeStateAndGetsEveryBlockBack)
{
    MemoryLedger ledger;
    {
        // The inner scope destroys the engine before the final check, while the ledger outlives it
        // because closing the state still calls the allocator.
        LuaEngine engine(MemoryLedger::allocate, &ledger);
        ASSERT_NE(engine.luaState(), nullptr);
        const long long opened = ledger.bytesOut;
        EXPECT_GT(opened, 0);
        EXPECT_EQ(engine.runSource("kept = {} for i = 1, 1000 do kept[i] = 'text ' .. i end"), 0);
        // A table with 1000 entries needs at least eight bytes for each of them, and the texts
        // come on top, so 8000 is a low bound.
        EXPECT_GT(ledger.bytesOut, opened + 1000 * 8);
        EXPECT_EQ(LuaSnippet(engine.luaState()).number("#kept"), 1000);
    }
    EXPECT_GT(ledger.handedOut, 1000u);
    EXPECT_EQ(ledger.bytesOut, 0);
}

TEST(LuaEngineMemory, AnAllocatorThatRefusesLeavesAnEngineWithoutAStateThatRunsNothing)
{
    EngineLog::setEcho(false);
    EngineLog::clearRecent();
    MemoryLedger ledger;
    ledger.refuse = true;
    LuaEngine engine(MemoryLedger::allocate, &ledger);
    EXPECT_EQ(engine.luaState(), nullptr);
    EXPECT_TRUE(EngineLog::contains("[LUA ERROR] no Lua state could be made"));
    // Without a state these calls must fail with a nonzero result instead of reaching into Lua.
    EXPECT_NE(engine.runSource("x = 1"), 0);
    EXPECT_NE(engine.callGlobalFunction("print"), 0);
}

TEST(LuaEngineMemory, AHandlerCallOnceWarmTakesNoMemory)
{
    MemoryLedger ledger;
    LuaEngine engine(MemoryLedger::allocate, &ledger);
    ASSERT_EQ(engine.runSource("sum = 0 function add(a, b) sum = sum + a + b end"), 0);
    lua_State* L = engine.luaState();
    lua_getfield(L, LUA_GLOBALSINDEX, "add");
    const int handler = LuaHandlerRegistry::add(L, -1);
    lua_pop(L, 1);
    // The first call may still make Lua grow its stack or other buffers, so it is made before the
    // count is taken.
    engine.callHandlerWithTwoInts(handler, 1, 2);
    const unsigned long warm = ledger.handedOut;
    for (int i = 0; i < 100; ++i)
        engine.callHandlerWithTwoInts(handler, i, 1);
    EXPECT_EQ(ledger.handedOut, warm) << "handlers fire every frame";
    // The warm call adds 1 + 2 = 3, the loop adds 0 to 99, which is 4950, and its second argument
    // adds 1 a hundred times: 5053 in total, so the calls really ran.
    EXPECT_EQ(LuaSnippet(L).number("sum"), 3 + 4950 + 100);
}
