// tolua.cast as the scripts use it: it answers an object only as a class its run-time class is or derives
// from, so no wrapper of another class is ever called on it.
#include "BindingFixture.h"
#include "EngineLog.h"
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "ToluaRuntime.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

TOLUA_API int tolua_bindingfixture_open(lua_State* L);

namespace {
class CheckedCastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        tolua_bindingfixture_open(engine.luaState());
        // A child the scripts first receive as a plain Probe, as an array or a base-class getter hands it out.
        Probe::current() = child;
        lua.run("c = Probe:getCurrent()");
        Probe::current() = probe;
        lua.run("p = Probe:getCurrent() pos = Point(1, 2) holder = Holder()");
    }
    void TearDown() override
    {
        Probe::current() = nullptr;
        probe->release();
        if (child)
            child->release();
    }

    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
    Probe* probe = new Probe();
    ProbeChild* child = new ProbeChild();
};
} // namespace

TEST_F(CheckedCastTest, CastAnswersTheObjectOnlyAsAClassItIs)
{
    const struct {
        const char* cast;
        // What the cast answers: "nil", or the name of the global whose object it holds.
        const char* same;
    } cases[] = {
        {"tolua.cast(c, 'ProbeChild')", "c"},
        {"tolua.cast(c, 'const ProbeChild')", "c"},
        {"tolua.cast(p, 'Probe')", "p"},
        {"tolua.cast(p, 'EngineObject')", "p"},
        {"tolua.cast(pos, 'Point')", "pos"},
        // A plain Probe is no ProbeChild: unchecked, childValue would run on it.
        {"tolua.cast(p, 'ProbeChild')", "nil"},
        {"tolua.cast(p, 'const ProbeChild')", "nil"},
        {"tolua.cast(p, 'Holder')", "nil"},
        {"tolua.cast(holder, 'Probe')", "nil"},
        {"tolua.cast(p, 'Layer')", "nil"},
        {"tolua.cast(p, 'Point')", "nil"},
        {"tolua.cast(pos, 'Size')", "nil"},
        {"tolua.cast(pos, 'Probe')", "nil"},
        {"tolua.cast(p, 'NoSuchType')", "nil"},
        {"tolua.cast(nil, 'Probe')", "nil"},
        {"tolua.cast(7, 'Probe')", "nil"},
        {"tolua.cast('text', 'Probe')", "nil"},
        {"tolua.cast({}, 'Probe')", "nil"},
        {"tolua.cast(io.stdout, 'Probe')", "nil"},
        {"tolua.cast(p)", "nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cast);
        if (std::string(c.same) == "nil") {
            EXPECT_EQ(lua.text(c.cast), "nil");
        } else {
            EXPECT_NE(lua.object<void>(c.same), nullptr);
            EXPECT_EQ(lua.object<void>(c.cast), lua.object<void>(c.same));
        }
    }
    // A refused cast leaves the object as it was.
    EXPECT_EQ(lua.text("tolua.type(p)"), "Probe");
    lua.run("p:setInt(3)");
    EXPECT_EQ(probe->intValue, 3);
    EXPECT_EQ(lua.text("tolua.type(pos)"), "Point");
}

TEST_F(CheckedCastTest, ACastThatHoldsReachesTheClassesFunctionsAndDiesWithTheObject)
{
    lua.run("asChild = tolua.cast(c, 'ProbeChild')");
    EXPECT_EQ(lua.number("asChild:childValue()"), 11);
    EXPECT_EQ(lua.text("tolua.type(c)"), "ProbeChild");
    lua.run("asChild:setInt(5)");
    EXPECT_EQ(child->intValue, 5);
    // The child held as a Probe by another name is the same userdata, now of the derived type too.
    EXPECT_EQ(lua.number("c:childValue()"), 11);

    child->release();
    child = nullptr;
    EXPECT_EQ(lua.error("asChild:childValue()"), "snippet:1: invalid 'self' in function 'childValue'");
    EXPECT_EQ(lua.text("tolua.cast(asChild, 'ProbeChild')"), "nil");
    EXPECT_EQ(lua.text("tolua.cast(asChild, 'Probe')"), "nil");
}
