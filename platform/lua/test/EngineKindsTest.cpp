// The engine kinds the scripts make and read: Point, Size, Rect and Color4B.
#include "LuaEngine.h"
#include "LuaSnippet.h"

#include <gtest/gtest.h>

// Builds points, sizes, rects and colours in Lua and reads their fields back, with a fresh engine
// for each test. The cases cover defaults, nested members, limits of colour bytes, garbage
// collection and refused types.
TEST(EngineKindsTest, ConstructorsAndFields)
{
    LuaEngine engine;
    LuaSnippet lua(engine.luaState());
    lua.run("p = Point(1.5, -2) s = Size:new_local(3, 4) r = Rect(1, 2, 3, 4) c = Color4B(1, 2, 3, 4)");
    EXPECT_EQ(lua.number("p.x"), 1.5);
    EXPECT_EQ(lua.number("p.y"), -2);
    EXPECT_EQ(lua.number("s.width + s.height"), 7);
    EXPECT_EQ(lua.number("r.origin.x + r.origin.y + r.size.width + r.size.height"), 10);
    EXPECT_EQ(lua.number("c.r + c.g + c.b + c.a"), 10);
    EXPECT_EQ(lua.number("Point().x + Size().height + Rect().size.width + Color4B().a"), 0);

    // The second assignment goes through r.size, so that access must refer to the rect's own size,
    // not to a copy.
    lua.run("r.origin = p; r.size.width = 8");
    EXPECT_EQ(lua.number("r.origin.y"), -2);
    EXPECT_EQ(lua.number("r.size.width"), 8);
}

TEST(EngineKindsTest, ColourBytesSaturate)
{
    LuaEngine engine;
    LuaSnippet lua(engine.luaState());
    // 300 and -5 stop at the limits, 0/0 is not a number and becomes 0, and 254.9 loses its
    // fraction without rounding up.
    lua.run("c = Color4B(300, -5, 0/0, 254.9)");
    EXPECT_EQ(lua.number("c.r"), 255);
    EXPECT_EQ(lua.number("c.g"), 0);
    EXPECT_EQ(lua.number("c.b"), 0);
    EXPECT_EQ(lua.number("c.a"), 254);
}

TEST(EngineKindsTest, MemberOfACollectedValueStaysValid)
{
    LuaEngine engine;
    LuaSnippet lua(engine.luaState());
    // Nothing else holds the rect, so its origin must survive the rect's collection.
    lua.run("origin = Rect(5, 6, 7, 8).origin collectgarbage('collect') collectgarbage('collect')");
    EXPECT_EQ(lua.number("origin.x + origin.y"), 11);
}

TEST(EngineKindsTest, WrongTypesAreRefused)
{
    LuaEngine engine;
    LuaSnippet lua(engine.luaState());
    lua.run("r = Rect(1, 2, 3, 4)");
    std::string message = lua.error("r.origin = Size(1, 2)");
    EXPECT_EQ(message, "invalid type in variable assignment.\n     value is 'Size'; 'Point' expected.\n");
    EXPECT_EQ(lua.error("r.origin = nil"),
              "invalid type in variable assignment.\n"
              "     value is 'nil'; 'value' expected.\n");
    // The refused assignments left the old origin in place.
    EXPECT_EQ(lua.number("r.origin.x"), 1);
    EXPECT_EQ(lua.error("Point('a', 'b')"),
              "error in function 'new'.\n"
              "     argument #2 is 'string'; '[no object]' expected.\n");
}
