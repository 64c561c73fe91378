// What the script API tests share: a Lua engine installed as the script engine, with the script module
// registered on its state, and the wrappers' error texts.
#pragma once

#include "EngineLog.h"
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "PoolDrainingTest.h"
#include "ScriptEngineManager.h"
#include "ScriptExport.h"
#include "ToluaRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ScriptFixture : public PoolDrainingTest {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        ScriptEngineManager::sharedManager()->setScriptEngine(&engine);
        tolua_scriptexport_open(engine.luaState());
    }
    void TearDown() override
    {
        ScriptEngineManager::sharedManager()->removeScriptEngine();
        PoolDrainingTest::TearDown();
    }

    // Hands the scripts a native object under a global name and a script type, as a native getter would.
    template <class T>
    void give(const char* name, T* object, const char* type)
    {
        tolua_pushobject(engine.luaState(), object, type);
        lua_setglobal(engine.luaState(), name);
    }

    static std::string argumentError(const std::string& function, int argument, const std::string& given,
                                     const std::string& expected)
    {
        return "snippet:1: error in function '" + function + "'.\n     argument #" + std::to_string(argument) +
            " is '" + given + "'; '" + expected + "' expected.\n";
    }
    static std::string selfError(const std::string& function)
    {
        return "snippet:1: invalid 'self' in function '" + function + "'";
    }

    // A chunk and what it must give: the value of an expression as text, or the error of a chunk.
    struct Expected {
        std::string chunk;
        std::string result;
    };
    void expectTexts(const std::vector<Expected>& cases)
    {
        for (const Expected& c : cases)
            EXPECT_EQ(lua.text(c.chunk), c.result) << c.chunk;
    }
    void expectErrors(const std::vector<Expected>& cases)
    {
        for (const Expected& c : cases)
            EXPECT_EQ(lua.error(c.chunk), c.result) << c.chunk;
    }
    // Runs each chunk; then the expression given as its result must be true.
    void expectEffects(const std::vector<Expected>& cases)
    {
        for (const Expected& c : cases) {
            lua.run(c.chunk);
            EXPECT_EQ(lua.text(c.result), "true") << c.chunk;
        }
    }

    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
};
