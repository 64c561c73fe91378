// Runs Lua snippets on a state for tests: results by expression, errors by their messages.
#pragma once

#include <string>

struct lua_State;

class LuaSnippet {
public:
    explicit LuaSnippet(lua_State* L) : m_state(L) {}

    // Runs the chunk protected; "" when it succeeds, else the error message.
    std::string error(const std::string& chunk);
    // Runs the chunk and records a test failure when it raises an error.
    void run(const std::string& chunk);
    // The value of a Lua expression: as a number (NaN when it is not one), or as tostring() gives it.
    double number(const std::string& expression);
    std::string text(const std::string& expression);
    // The native object a bound value holds; null for anything else and for a value whose object died.
    template <class T>
    T* object(const std::string& expression)
    {
        return static_cast<T*>(boundObject(expression));
    }

private:
    // Pushes the expression's value; false (and a test failure) on an error.
    bool evaluate(const std::string& expression);
    void* boundObject(const std::string& expression);

    lua_State* m_state;
};
