// What a host reads of the loaded copy's scripts: the Lua heap, live or after a full collection.
#include "HeadlessSettings.h"

#include "LuaEngine.h"
#include "ScriptEngineManager.h"

#include <gtest/gtest.h>

TEST(HeadlessReads, NoHeapWhileNoScriptEngineIsInstalled)
{
    ScriptEngineManager::sharedManager()->removeScriptEngine();
    EXPECT_EQ(qel_headless_lua_heap_bytes(0), -1);
    EXPECT_EQ(qel_headless_lua_heap_bytes(1), -1);
}

// A table of a thousand strings is in the heap while a global holds it; once dropped, only a full collection
// gives its bytes back (all but the little the string table and the globals keep).
TEST(HeadlessReads, TheLuaHeapGrowsWithTheScriptsAndAFullCollectionFreesWhatTheyDropped)
{
    LuaEngine lua;
    ScriptEngineManager::sharedManager()->setScriptEngine(&lua);
    const long long empty = qel_headless_lua_heap_bytes(1);
    EXPECT_GT(empty, 0);
    ASSERT_EQ(lua.runSource("held = {} for i = 1, 1000 do held[i] = string.rep('x', 100) .. i end"), 0);
    const long long holding = qel_headless_lua_heap_bytes(1);
    EXPECT_GT(holding, empty + 100000);
    ASSERT_EQ(lua.runSource("held = nil"), 0);
    EXPECT_GE(qel_headless_lua_heap_bytes(0), holding - 1024);
    EXPECT_LT(qel_headless_lua_heap_bytes(1), empty + (holding - empty) / 10);
    ScriptEngineManager::sharedManager()->removeScriptEngine();
}
