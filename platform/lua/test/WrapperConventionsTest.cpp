// The generated wrappers' conventions, driven from scripts through the tests' own fixture binding.
#include "BindingFixture.h"
#include "LuaEngine.h"
#include "LuaHandlerRegistry.h"
#include "LuaObjectRegistry.h"
#include "LuaSnippet.h"

#include "EngineLog.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include <cmath>
#include <string>

// Drives generated Lua wrappers with one-line snippets and compares the native object's fields,
// the registries' counts or the exact error text with what is expected. The fixture registers the
// binding in the engine's Lua state, publishes a new Probe through Probe::current() and has a
// script fetch it into the global p. Tests then reach one object from two sides, scripts through p
// and C++ through probe. That order matters, since the fetch needs both the registered class and
// the published pointer.
TOLUA_API int tolua_bindingfixture_open(lua_State* L);

namespace {
class WrapperConventionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        tolua_bindingfixture_open(engine.luaState());
        probe = new Probe();
        Probe::current() = probe;
        lua.run("p = Probe:getCurrent()");
    }
    // Runs before the fixture's members are destroyed, so the probe is released while the Lua
    // state still exists. The pointer is null when a test destroyed the probe and put no new one
    // in its place.
    void TearDown() override
    {
        Probe::current() = nullptr;
        if (probe)
            probe->release();
    }

    // Destroys the probe natively, as its owner would.
    void destroyProbe()
    {
        // Clearing the pointer after the release keeps TearDown from releasing the same object a
        // second time.
        probe->release();
        probe = nullptr;
        Probe::current() = nullptr;
    }

    lua_State* state() { return engine.luaState(); }

    LuaEngine engine;
    // Built from the engine's state, so it has to stay declared after engine: members are
    // constructed in declaration order.
    LuaSnippet lua{engine.luaState()};
    Probe* probe = nullptr;
};
} // namespace

TEST_F(WrapperConventionsTest, NumberConversionsSaturateAndTruncate)
{
    struct Case {
        const char* value;
        int asInt;
        unsigned int asUnsigned;
        unsigned char asByte;
        short asShort;
    };
    // Not-a-number becomes 0, values out of range stop at the nearest limit, and fractions are cut
    // toward zero. So 300 fits an int and a short but gives 255 as a byte instead of wrapping to
    // 44, and -3.9 gives -3 where signed and 0 where unsigned.
    const Case cases[] = {
        {"0/0", 0, 0, 0, 0},
        {"1/0", 2147483647, 4294967295u, 255, 32767},
        {"-1/0", -2147483647 - 1, 0, 0, -32768},
        {"1e20", 2147483647, 4294967295u, 255, 32767},
        {"-5", -5, 0, 0, -5},
        {"3.9", 3, 3, 3, 3},
        {"-3.9", -3, 0, 0, -3},
        {"300", 300, 300, 255, 300},
        {"70000", 70000, 70000, 255, 32767},
        {"'12'", 12, 12, 12, 12},
    };
    for (const Case& c : cases) {
        // The value is pasted in as Lua source, so 0/0 is computed by the script and '12' arrives
        // as a string that the wrapper has to convert.
        std::string v = c.value;
        lua.run("p:setInt(" + v + ") p:setUnsigned(" + v + ") p:setByte(" + v + ") p:setShort(" + v + ")");
        EXPECT_EQ(probe->intValue, c.asInt) << v;
        EXPECT_EQ(probe->unsignedValue, c.asUnsigned) << v;
        EXPECT_EQ(probe->byteValue, c.asByte) << v;
        EXPECT_EQ(probe->shortValue, c.asShort) << v;
    }
    // A float does not stop at its largest finite value: 1e300 is beyond its range and becomes
    // infinity. 0.5 has an exact binary form, so the later comparison needs no tolerance.
    lua.run("p:setFloat(1e300)");
    EXPECT_TRUE(std::isinf(probe->floatValue));
    lua.run("p:setFloat(0.5)");
    EXPECT_EQ(probe->floatValue, 0.5f);
}

TEST_F(WrapperConventionsTest, ArgumentTestsRaiseTheArgumentError)
{
    // The colon call passes p as argument #1, which makes the surplus 2 argument #3.
    EXPECT_EQ(lua.error("p:setInt(1, 2)"),
              "snippet:1: error in function 'setInt'.\n     argument #3 is 'number'; '[no object]' expected.\n");
    EXPECT_EQ(lua.error("p:setInt({})"),
              "snippet:1: error in function 'setInt'.\n"
              "     argument #2 is 'table'; 'number' expected.\n");
    EXPECT_EQ(lua.error("p:setInt(nil)"),
              "snippet:1: error in function 'setInt'.\n"
              "     argument #2 is 'nil'; 'number' expected.\n");
    // Called with a dot and nothing else, the method lacks even its self, so the complaint is
    // about argument #1.
    EXPECT_EQ(lua.error("Probe.setInt()"),
              "snippet:1: error in function 'setInt'.\n"
              "     argument #1 is '[no object]'; 'Probe' expected.\n");
    EXPECT_EQ(probe->intValue, 0);
}

TEST_F(WrapperConventionsTest, NilSelfRaisesTheObjectErrorBeforeAnyArgumentIsBuilt)
{
    // A nil self gets past the argument type test and is caught by the separate object check,
    // hence the different message.
    std::string message = lua.error("Probe.setName(nil, 'text')");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in function 'setName'");

    // A handler setter takes no handle when self is nil, so none is left behind.
    message = lua.error("Probe.setHandler(nil, function() end)");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in function 'setHandler'");
    EXPECT_EQ(LuaHandlerRegistry::liveCount(state()), 0);
}

TEST_F(WrapperConventionsTest, HandlerArgumentBecomesALiveHandle)
{
    lua.run("p:setHandler(function(tag) return tag + 100 end)");
    ASSERT_NE(probe->handler, 0);
    EXPECT_EQ(engine.callHandlerWithInt(probe->handler, 5), 105);
    // Setting the handler left a live handle; the count returns to 0 once it is released here.
    engine.releaseHandler(probe->handler);
    EXPECT_EQ(LuaHandlerRegistry::liveCount(state()), 0);

    std::string message = lua.error("p:setHandler(nil)");
    EXPECT_EQ(message, "snippet:1: error in function 'setHandler'.\n     argument #2 is 'nil'; 'value' expected.\n");
    // Nil is refused as a missing 'value', other non-functions as not being a 'LUA_FUNCTION'. The
    // first entry spells out std::pair so that the list's element type can be deduced.
    for (auto [notAFunction, type] : {std::pair{"3", "number"}, {"'text'", "string"}, {"{}", "table"}}) {
        EXPECT_EQ(lua.error(std::string("p:setHandler(") + notAFunction + ")"),
                  std::string("snippet:1: error in function 'setHandler'.\n     argument #2 is '") + type +
                      "'; 'LUA_FUNCTION' expected.\n");
    }
    EXPECT_EQ(LuaHandlerRegistry::liveCount(state()), 0);
}

TEST_F(WrapperConventionsTest, ObjectDestroyedNativelyGivesInvalidSelf)
{
    // The reference is taken while the probe lives, so that its fate can be checked after the
    // destruction.
    lua.run("pos = p:getPosition()");
    destroyProbe();

    std::string message = lua.error("p:getInt()");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in function 'getInt'");
    // A reference into the dead object is void too, and fails as a value argument.
    message = lua.error("return pos.x");
    EXPECT_EQ(message, "snippet:1: invalid 'self' in accessing variable 'x'");
    EXPECT_EQ(LuaObjectRegistry::boundCount(state()), 0);

    // A new object, even at the same address, gets a live userdata of its own.
    probe = new Probe();
    Probe::current() = probe;
    lua.run("q = Probe:getCurrent(); q:setInt(8)");
    EXPECT_EQ(probe->intValue, 8);
    // The old reference must not come back to life with the new probe: the argument test refuses
    // it.
    message = lua.error("q:setPosition(pos)");
    EXPECT_EQ(message,
              "snippet:1: error in function 'setPosition'.\n"
              "     argument #2 is 'const Point'; 'Point' expected.\n");
}

TEST_F(WrapperConventionsTest, ReferenceResultFollowsItsObject)
{
    lua.run("pos = p:getPosition()");
    // A native write shows through the reference already held, and the script's write to pos.y
    // lands in the probe, so pos is no copy.
    probe->position = Point(4, 5);
    EXPECT_EQ(lua.number("pos.x"), 4);
    lua.run("pos.y = 9");
    EXPECT_EQ(probe->position.y, 9);
    lua.run("p:setPosition(Point(1, 2))");
    EXPECT_EQ(probe->position, Point(1, 2));
}

TEST_F(WrapperConventionsTest, MemberReferenceKeepsAScriptOwnedOwnerAlive)
{
    // No variable holds the Holder itself, so the reference to its point is what must carry it
    // through both collections.
    lua.run("member = Holder().point; collectgarbage('collect'); collectgarbage('collect')");
    EXPECT_EQ(Holder::alive(), 1);
    lua.run("member.x = 3");
    EXPECT_EQ(lua.number("member.x"), 3);

    // The member's userdata goes first, then the owner it kept (a weak table needs a few cycles).
    lua.run("member = nil; for i = 1, 4 do collectgarbage('collect') end");
    EXPECT_EQ(Holder::alive(), 0);
}

TEST_F(WrapperConventionsTest, ScriptOwnedObjectsAreCollected)
{
    // Both ways of creating a Holder from a script leave it to the collector, so dropping the two
    // locals is enough.
    lua.run("local a = Holder() local b = Holder:new_local() a, b = nil, nil collectgarbage('collect')");
    EXPECT_EQ(Holder::alive(), 0);
    // The class table is argument #1, so the surplus 1 is #2; the error names the function 'new'
    // although new_local was called.
    std::string message = lua.error("Holder:new_local(1)");
    EXPECT_EQ(message, "snippet:1: error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n");
}

TEST_F(WrapperConventionsTest, NativeExceptionBecomesAScriptError)
{
    std::string message = lua.error("p:fail()");
    EXPECT_EQ(message, "snippet:1: native error: probe failed");
    // The state must stay usable after the exception has been turned into an error.
    EXPECT_EQ(lua.number("1 + 1"), 2);
}

TEST_F(WrapperConventionsTest, ObjectsFindFieldsMethodsAndVariablesInOrder)
{
    // A field stored on the object comes first; methods and variables come from the class tree.
    lua.run("p.extra = 7");
    EXPECT_EQ(lua.number("p.extra"), 7);
    lua.run("p:setInt(4)");
    EXPECT_EQ(lua.number("p:getInt()"), 4);
    EXPECT_EQ(lua.text("p.missing"), "nil");
    lua.run("h = Holder() h.point.x = 2");
    EXPECT_EQ(lua.number("h.point.x"), 2);

    lua.run("c = ProbeChild:getShared() c:setInt(6)");
    // The setter and getter come from Probe, childValue from ProbeChild: 6 + 11 = 17.
    EXPECT_EQ(lua.number("c:getInt() + c:childValue()"), 17);
    EXPECT_EQ(lua.text("c.missing"), "nil");
}

TEST_F(WrapperConventionsTest, ObjectTestsStillRefuseOtherTypesAfterPassing)
{
    // Passing calls come first, so the refusals below show that an accepted type does not open the
    // way for others.
    lua.run("c = ProbeChild:getShared() for i = 1, 3 do p:getInt() c:getInt() end");
    std::string message = lua.error("Probe.getInt(Holder())");
    EXPECT_EQ(message,
              "snippet:1: error in function 'getInt'.\n"
              "     argument #1 is 'Holder'; 'const Probe' expected.\n");
    // Borrowing the probe's metatable does not help a plain table, which is still reported as
    // 'table'.
    message = lua.error("Probe.getInt(setmetatable({}, getmetatable(p)))");
    EXPECT_EQ(message,
              "snippet:1: error in function 'getInt'.\n"
              "     argument #1 is 'table'; 'const Probe' expected.\n");
    // Inheritance works one way: a ProbeChild passes as a Probe, but not the reverse.
    message = lua.error("ProbeChild.childValue(p)");
    EXPECT_EQ(message,
              "snippet:1: error in function 'childValue'.\n"
              "     argument #1 is 'Probe'; 'const ProbeChild' expected.\n");
}

// ProbeGrandchild is registered before ProbeChild and Probe, whose own bases the runtime copies at registration.
TEST_F(WrapperConventionsTest, AClassRegisteredBeforeItsBasesPassesEveryAncestorsTest)
{
    ProbeGrandchild* grandchild = ProbeGrandchild::getShared();
    // Publishing the grandchild as the current Probe makes getCurrent push it under its base type.
    // The fixture's own probe stays in the member for TearDown to release.
    Probe::current() = grandchild;
    lua.run("g = ProbeGrandchild:getShared()");
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"Probe:isProbe(g)", "true"},
        {"g:childValue()", "11"},
        {"g:getInt()", "0"},
        // Pushed again as an ancestor, the object keeps its own class.
        {"rawequal(Probe:getCurrent(), g)", "true"},
        {"tolua.type(g)", "ProbeGrandchild"},
        {"tolua.type(Probe:getCurrent())", "ProbeGrandchild"},
        {"tolua.cast(g, 'Probe') ~= nil", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua.text(c.call), c.result) << c.call;
    // The constant form passes the constant forms of the ancestors only.
    lua.run("registry = debug.getregistry() constSupers = registry.tolua_super[registry['const ProbeGrandchild']]");
    // The table looked up holds the names of the ancestors whose tests the class passes. With
    // plain 'Probe' absent, a constant object cannot stand in for a modifiable one.
    EXPECT_EQ(lua.text("constSupers['const Probe']"), "true");
    EXPECT_EQ(lua.text("constSupers['const EngineObject']"), "true");
    EXPECT_EQ(lua.text("constSupers['Probe']"), "nil");
    Probe::current() = probe;
}

TEST_F(WrapperConventionsTest, VariableAssignmentsConvertOrRaiseTheAssignmentError)
{
    struct Case {
        const char* value;
        int stored;
    };
    // Assignment follows the same rules as the setters: 3.9 is cut to 3 and 1e20 stops at the int
    // limit.
    const Case numbers[] = {{"3.9", 3}, {"-3.9", -3}, {"'12'", 12}, {"1e20", 2147483647}, {"0/0", 0}};
    for (const Case& c : numbers) {
        lua.run(std::string("p.intValue = ") + c.value);
        EXPECT_EQ(probe->intValue, c.stored) << c.value;
        EXPECT_EQ(lua.number("p.intValue"), c.stored) << c.value;
    }
    for (auto [wrong, type] : {std::pair{"{}", "table"}, {"'text'", "string"}, {"nil", "nil"}, {"true", "boolean"}}) {
        EXPECT_EQ(lua.error(std::string("p.intValue = ") + wrong),
                  std::string("invalid type in variable assignment.\n     value is '") + type +
                      "'; 'number' expected.\n");
    }
    // The last accepted value, 0/0, stored 0, and the refused assignments have left it alone.
    EXPECT_EQ(probe->intValue, 0);

    lua.run("p.name = 'player'");
    EXPECT_EQ(probe->name, "player");
    lua.run("p.name = 42");
    EXPECT_EQ(probe->name, "42");
    // Unlike the number variable, the string variable accepts nil and stores it as empty text.
    lua.run("p.name = nil");
    EXPECT_EQ(probe->name, "");
    EXPECT_EQ(lua.error("p.name = {}"),
              "invalid type in variable assignment.\n"
              "     value is 'table'; 'string' expected.\n");

    destroyProbe();
    std::string message = lua.error("p.intValue = 1");
    // Writing to a dead object's variable raises the self error without the snippet position that
    // a failed read carries.
    EXPECT_EQ(message, "invalid 'self' in accessing variable 'intValue'");
}
