// The census: what tolua_scriptexport_open registers, against the figures of the whole interface,
// for the classes and families bound so far.
#include "RegistrationRecorder.h"
#include "ScriptExport.h"
#include "ScriptInterfaceFigures.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
std::string describeClass(const std::string& name, int functions, int variables, bool collector)
{
    return "class " + name + ": " + std::to_string(functions) + " functions, " + std::to_string(variables)
        + " variables" + (collector ? ", collector" : "");
}

std::string describeConstant(const std::string& name, double value)
{
    return "constant " + name + " = " + std::to_string(value);
}

std::string describeVariable(const std::string& name, bool writable)
{
    return "variable " + name + (writable ? "" : " (read-only)");
}

struct Census {
    std::vector<std::string> typeNames;
    std::vector<std::string> declarations;
    std::set<std::string> declaredNames;
    // Per class, the names of its function registrations in order.
    std::map<std::string, std::vector<std::string>> classFunctions;
    int classes = 0;
    bool typeNamesFirst = true;
    bool classTypeNamesAreScriptNames = true;
    bool globalTableHasVariables = false;
};

// Runs the registration on a fresh state and reads the recorded calls.
Census takeCensus()
{
    RegistrationRecorder::calls().clear();
    lua_State* L = luaL_newstate();
    EXPECT_EQ(tolua_scriptexport_open(L), 1);
    lua_close(L);

    Census census;
    bool opened = false;
    int depth = 0;
    std::string className;
    bool collector = false;
    int functions = 0, variables = 0;
    for (const Registration& r : RegistrationRecorder::calls()) {
        switch (r.kind) {
        case Registration::TypeName:
            census.typeNames.push_back(r.name);
            census.typeNamesFirst = census.typeNamesFirst && !opened;
            break;
        case Registration::OpenModule:
            opened = true;
            census.globalTableHasVariables = r.name.empty() && r.flag;
            break;
        case Registration::Class:
            className = r.name;
            collector = r.flag;
            functions = variables = 0;
            census.classTypeNamesAreScriptNames = census.classTypeNamesAreScriptNames && r.value == 1;
            break;
        case Registration::BeginModule:
            ++depth;
            break;
        case Registration::EndModule:
            if (depth-- == 2) {
                census.declarations.push_back(describeClass(className, functions, variables, collector));
                census.declaredNames.insert(className);
                ++census.classes;
            }
            break;
        case Registration::Function:
            if (depth == 2) {
                ++functions;
                census.classFunctions[className].push_back(r.name);
            } else {
                census.declarations.push_back("function " + r.name);
                census.declaredNames.insert(r.name);
            }
            break;
        case Registration::Variable:
            if (depth == 2) {
                ++variables;
            } else {
                census.declarations.push_back(describeVariable(r.name, r.flag));
                census.declaredNames.insert(r.name);
            }
            break;
        case Registration::Constant:
            census.declarations.push_back(describeConstant(r.name, r.value));
            census.declaredNames.insert(r.name);
            break;
        }
    }
    return census;
}

// Whether every name of part appears in whole in the same order.
bool keepsTheOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    auto next = whole.begin();
    for (const std::string& name : part) {
        next = std::find(next, whole.end(), name);
        if (next == whole.end())
            return false;
        ++next;
    }
    return true;
}

// The functions a class is expected to register now: all of them, but for a class bound in steps
// whose registered names keep the order of its list, as long as some class is still missing.
int expectedFunctions(const ExpectedEntry& entry, const Census& census)
{
    if (entry.functionNames.empty() || census.classes == kClasses)
        return entry.functions;
    auto registered = census.classFunctions.find(entry.name);
    if (registered == census.classFunctions.end())
        return 0;
    return keepsTheOrder(registered->second, entry.functionNames) ? static_cast<int>(registered->second.size())
                                                                  : entry.functions;
}

// The figures of what is bound so far: an entry counts once its class, function or family's first
// name is registered.
std::vector<std::string> expectedDeclarations(const Census& census)
{
    std::vector<std::string> expected;
    for (const ExpectedEntry& entry : scriptInterfaceFigures()) {
        if (!census.declaredNames.count(entry.name))
            continue;
        switch (entry.kind) {
        case ExpectedEntry::GlobalFunction:
            expected.push_back("function " + entry.name);
            break;
        case ExpectedEntry::Constants:
            for (const ExpectedConstant& c : entry.constants)
                expected.push_back(describeConstant(c.name, c.value));
            break;
        case ExpectedEntry::SoundIds:
            for (const ExpectedConstant& id : soundIdFigures())
                expected.push_back(describeVariable(id.name, false));
            break;
        case ExpectedEntry::Class:
            expected.push_back(
                describeClass(entry.name, expectedFunctions(entry, census), entry.variables, entry.name == "Global"));
            break;
        }
    }
    return expected;
}
} // namespace

TEST(ScriptCensusTest, FiguresOfTheWholeInterfaceAddUp)
{
    int classes = 0, functions = 0, variables = 0, constants = 0;
    for (const ExpectedEntry& entry : scriptInterfaceFigures()) {
        switch (entry.kind) {
        case ExpectedEntry::GlobalFunction: ++functions; break;
        case ExpectedEntry::Constants: constants += static_cast<int>(entry.constants.size()); break;
        case ExpectedEntry::SoundIds: variables += static_cast<int>(soundIdFigures().size()); break;
        case ExpectedEntry::Class:
            ++classes;
            functions += entry.functions;
            variables += entry.variables;
            break;
        }
    }
    EXPECT_EQ(classes, kClasses);
    EXPECT_EQ(functions, kFunctionRegistrations);
    EXPECT_EQ(variables, kVariables);
    EXPECT_EQ(constants, kConstants);
    EXPECT_EQ(kTypeNames - kClasses, 26);
}

TEST(ScriptCensusTest, RegistrationFollowsTheOrderAndFiguresOfWhatIsBound)
{
    Census census = takeCensus();
    ASSERT_FALSE(census.declarations.empty());
    EXPECT_TRUE(census.globalTableHasVariables);
    EXPECT_EQ(census.declarations, expectedDeclarations(census));
}

TEST(ScriptCensusTest, TypeNamesComeFirstOncePerType)
{
    Census census = takeCensus();
    EXPECT_TRUE(census.typeNamesFirst);
    EXPECT_TRUE(census.classTypeNamesAreScriptNames);
    std::set<std::string> distinct(census.typeNames.begin(), census.typeNames.end());
    EXPECT_EQ(distinct.size(), census.typeNames.size());
    EXPECT_LE(census.typeNames.size(), static_cast<size_t>(kTypeNames));
    if (census.classes == kClasses) {
        EXPECT_EQ(census.typeNames.size(), static_cast<size_t>(kTypeNames));
    }
}

TEST(ScriptCensusTest, ASecondRegistrationRegistersEveryNameAgain)
{
    RegistrationRecorder::calls().clear();
    lua_State* L = luaL_newstate();
    tolua_scriptexport_open(L);
    size_t once = RegistrationRecorder::calls().size();
    EXPECT_EQ(tolua_scriptexport_open(L), 1);
    EXPECT_EQ(luaopen_scriptexport(L), 1);
    EXPECT_EQ(RegistrationRecorder::calls().size(), 3 * once);
    lua_close(L);
}
