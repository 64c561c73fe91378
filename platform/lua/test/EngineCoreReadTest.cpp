// What scripts read of the texts and arrays native code hands them: a text whole, an array walked by index
// with each element as the array's element type.
#include "BindingFixture.h"
#include "EngineLog.h"
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "ObjectArray.h"
#include "TQString.h"
#include "ToluaRuntime.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

// Checks what scripts get when native code hands them a TQString or an array. The fixture opens a
// binding module in a fresh Lua state, fills one array with three probes valued 10, 11 and 12, and
// publishes native objects as globals under a script type the test chooses. The same array can
// thus be seen as untyped, as typed, or with an element type the state does not know. The tests
// compare elements by address and by value, then check the errors for bad arguments and dead
// objects.
TOLUA_API int tolua_bindingfixture_open(lua_State* L);

namespace {
class EngineCoreReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        // The module must be open before a test casts an element to 'Probe'.
        tolua_bindingfixture_open(engine.luaState());
        for (int i = 0; i < 3; ++i) {
            // The reference that comes with new belongs to the fixture and is dropped in
            // TearDown(), apart from whatever the array does with its elements.
            probes.push_back(new Probe());
            probes.back()->intValue = 10 + i;
            array->addObject(probes.back());
        }
    }
    void TearDown() override
    {
        // Null when a test has already released the array to see what scripts find afterwards.
        if (array)
            array->release();
        for (Probe* probe : probes)
            probe->release();
    }

    // Hands the scripts a native object under a global name and a script type, as a native getter would.
    template <class T>
    void give(const char* name, T* object, const char* type)
    {
        tolua_pushobject(engine.luaState(), object, type);
        lua_setglobal(engine.luaState(), name);
    }

    // TearDown() runs before the members are destroyed, so the array and the probes are released
    // while the Lua state still exists.
    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
    ObjectArray<Probe>* array = new ObjectArray<Probe>();
    std::vector<Probe*> probes;
};
} // namespace

TEST_F(EngineCoreReadTest, TextComesWholeWithItsZeroBytes)
{
    // The explicit length 5 is needed: built from the literal alone, the string would end at the
    // zero byte after one character.
    TQString text(std::string("a\0b\xC3\xA9", 5));
    give("text", &text, "TQString");
    // The same object under its const type: getData() has to accept both.
    give("held", static_cast<const TQString*>(&text), "const TQString");
    for (const char* name : {"text", "held"}) {
        SCOPED_TRACE(name);
        // In Lua the call binds tighter than '#', so this is the length of the returned text, not
        // of the object.
        EXPECT_EQ(lua.number(std::string("#") + name + ":getData()"), 5);
        EXPECT_EQ(lua.text(std::string(name) + ":getData() == 'a\\0b\\195\\169'"), "true");
    }
    auto* dying = new TQString("gone");
    give("dying", dying, "TQString");
    EXPECT_EQ(lua.text("dying:getData()"), "gone");
    // This is the last reference, so the global 'dying' now refers to a destroyed object, as the
    // first error case below needs.
    dying->release();

    // Four ways to fail: a destroyed object, a nil self, an argument too many and a self of the
    // wrong type. The first two are reported as an invalid self, the others by argument position,
    // where self is #1.
    const std::pair<const char*, std::string> errors[] = {
        {"dying:getData()", "snippet:1: invalid 'self' in function 'getData'"},
        {"TQString.getData(nil)", "snippet:1: invalid 'self' in function 'getData'"},
        {"text:getData(1)",
            "snippet:1: error in function 'getData'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"TQString.getData({})",
            "snippet:1: error in function 'getData'.\n     argument #1 is 'table'; 'const TQString' expected.\n"},
    };
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;
}

TEST_F(EngineCoreReadTest, ArraysWalkInOrderFromZeroAndAnswerNilOutside)
{
    // The untyped array, and a typed one as the table store hands its records out.
    give("untyped", static_cast<EngineArray*>(array), "EngineArray");
    EXPECT_EQ(lua.number("untyped:count()"), 3);
    for (int i = 0; i < 3; ++i) {
        const std::string element = "untyped:objectAtIndex(" + std::to_string(i) + ")";
        // The script gets the very object native code put in, not a copy.
        EXPECT_EQ(lua.object<EngineObject>(element), probes[size_t(i)]);
        EXPECT_EQ(lua.text("tolua.type(" + element + ")"), "EngineObject");
        // An untyped array gives its elements as EngineObject, so the cast is what makes the
        // probe's own methods reachable.
        EXPECT_EQ(lua.number("tolua.cast(" + element + ", 'Probe'):getInt()"), 10 + i);
    }
    // One native array now stands under two script types, so the loop below can require the same
    // answers from both.
    give("typed", static_cast<EngineArray*>(array), "ObjectArray<EngineObject>");
    for (const char* name : {"untyped", "typed"}) {
        SCOPED_TRACE(name);
        const std::string a = name;
        // rawequal passes over any __eq metamethod, so this holds only if both arrays hand out the
        // same Lua value for the probe.
        EXPECT_EQ(lua.text("rawequal(" + a + ":objectAtIndex(2), untyped:objectAtIndex(2))"), "true");
        // Index 3 is the first past the end, and 1e10 is too large for a 32-bit int, so an index
        // cut down to 32 bits could otherwise land on a real element.
        for (const char* outside : {"-1", "3", "1e10", "-1e10"})
            EXPECT_EQ(lua.text(a + ":objectAtIndex(" + outside + ")"), "nil") << outside;
    }
    // An empty slot reads as nil too.
    array->addObject(nullptr);
    // The empty slot counts, so a nil from objectAtIndex() does not prove that the index lies past
    // the end.
    EXPECT_EQ(lua.number("typed:count()"), 4);
    EXPECT_EQ(lua.text("typed:objectAtIndex(3)"), "nil");
}

TEST_F(EngineCoreReadTest, ElementsOfATypeThisStateDoesNotKnowComeAsEngineObjects)
{
    // No module of this state makes TQNode a script type.
    give("nodes", static_cast<EngineArray*>(array), "ObjectArray<TQNode>");
    // Only the element type is unknown; the array's own methods still work under that name.
    EXPECT_EQ(lua.number("nodes:count()"), 3);
    EXPECT_EQ(lua.text("tolua.type(nodes:objectAtIndex(0))"), "EngineObject");
    EXPECT_EQ(lua.number("tolua.cast(nodes:objectAtIndex(0), 'Probe'):getInt()"), 10);
}

TEST_F(EngineCoreReadTest, ArrayCallsCheckTheirArgumentsAndTheirArray)
{
    give("untyped", static_cast<EngineArray*>(array), "EngineArray");
    give("nodes", static_cast<EngineArray*>(array), "ObjectArray<TQWindowController>");
    // Kept as a global so that an element, a valid object of the wrong type, can be passed as self
    // below.
    lua.run("first = untyped:objectAtIndex(0)");
    // The index is argument #2 because self is #1. A nil index is refused as a wrong type and is
    // not taken as 0.
    const std::pair<const char*, std::string> errors[] = {
        {"untyped:objectAtIndex('x')",
            "snippet:1: error in function 'objectAtIndex'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"untyped:objectAtIndex()",
            "snippet:1: error in function 'objectAtIndex'.\n     argument #2 is '[no object]'; 'number' expected.\n"},
        {"nodes:objectAtIndex(nil)",
            "snippet:1: error in function 'objectAtIndex'.\n     argument #2 is 'nil'; 'number' expected.\n"},
        {"untyped:count(0)",
            "snippet:1: error in function 'count'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"EngineArray.count(first)",
            "snippet:1: error in function 'count'.\n     argument #1 is 'EngineObject'; 'const EngineArray' expected.\n"},
        {"EngineArray.count(nil)", "snippet:1: invalid 'self' in function 'count'"},
        {"EngineArray.objectAtIndex(nil, 0)", "snippet:1: invalid 'self' in function 'objectAtIndex'"},
    };
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;

    // An array that died takes the scripts' hold with it, whatever its script type.
    array->release();
    // Keeps TearDown() from releasing the array a second time.
    array = nullptr;
    for (const char* call : {"untyped:count()", "nodes:count()"})
        EXPECT_EQ(lua.error(call), "snippet:1: invalid 'self' in function 'count'") << call;
    EXPECT_EQ(lua.error("untyped:objectAtIndex(0)"), "snippet:1: invalid 'self' in function 'objectAtIndex'");
}
