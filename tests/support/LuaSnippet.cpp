// The snippet runner of the Lua tests.
#include "LuaSnippet.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>

// Runs Lua text on a state it never closes and turns the outcome into C++ values. Expressions go
// through evaluate(), which leaves one value on the Lua stack on success and nothing on failure,
// so a reader pops exactly once and only after a success. A failing chunk gives its message
// through error(), while a failing expression records a test failure and gives a fallback value.
std::string LuaSnippet::error(const std::string& chunk)
{
    int top = lua_gettop(m_state);
    std::string message;
    // A failed load and a failed call both leave their message on top of the stack, so one read
    // serves both.
    if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=snippet") != 0 || lua_pcall(m_state, 0, 0, 0) != 0) {
        const char* text = lua_tostring(m_state, -1);
        message = text ? text : "(error without a message)";
    }
    // Drops the message only after it was copied, since the pointer belongs to the Lua string.
    lua_settop(m_state, top);
    return message;
}

void LuaSnippet::run(const std::string& chunk)
{
    std::string message = error(chunk);
    EXPECT_EQ(message, "") << "in: " << chunk;
}

bool LuaSnippet::evaluate(const std::string& expression)
{
    // As one result is asked for, "1, 2" gives 1, and a statement such as "x = 1" does not
    // compile.
    std::string chunk = "return " + expression;
    if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=snippet") != 0 || lua_pcall(m_state, 0, 1, 0) != 0) {
        const char* text = lua_tostring(m_state, -1);
        ADD_FAILURE() << "in: " << expression << ": " << (text ? text : "(error without a message)");
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

double LuaSnippet::number(const std::string& expression)
{
    if (!evaluate(expression))
        return NAN;
    // The type is checked first because lua_tonumber would also convert the string "12".
    double value = lua_type(m_state, -1) == LUA_TNUMBER ? lua_tonumber(m_state, -1) : NAN;
    lua_pop(m_state, 1);
    return value;
}

std::string LuaSnippet::text(const std::string& expression)
{
    if (!evaluate(expression))
        return "(error)";
    lua_getglobal(m_state, "tostring");
    // lua_call expects the function below its argument, so tostring moves under the value.
    lua_insert(m_state, -2);
    lua_call(m_state, 1, 1);
    std::string value = lua_tostring(m_state, -1);
    lua_pop(m_state, 1);
    return value;
}

void* LuaSnippet::boundObject(const std::string& expression)
{
    if (!evaluate(expression))
        return nullptr;
    // A bound value is a userdata holding the object's pointer.
    void** slot = lua_type(m_state, -1) == LUA_TUSERDATA ? static_cast<void**>(lua_touserdata(m_state, -1)) : nullptr;
    void* object = slot ? *slot : nullptr;
    lua_pop(m_state, 1);
    return object;
}
