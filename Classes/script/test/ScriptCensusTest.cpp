// The census: what tolua_scriptexport_open registers, against the table of what is bound now and the
// figures of the whole interface.
#include "RegistrationRecorder.h"
#include "ScriptBoundTable.h"
#include "ScriptExport.h"
#include "ScriptInterfaceFigures.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// What one walk over the recorded calls yields. The two flags that start true can only fall to
// false, so a single offending call anywhere in the sequence is enough to show.
struct Census {
    std::vector<std::string> typeNames;
    std::vector<std::string> declarations;
    // Counted when a class's module closes, so a Class call without its module would not be
    // counted.
    int classes = 0;
    bool typeNamesFirst = true;
    bool classTypeNamesAreScriptNames = true;
    bool globalTableHasVariables = false;
};

// Runs the registration on a fresh state; answers the recorded calls.
std::vector<Registration> registerOnce()
{
    // The recorder's list is shared by the whole program and registrations append to it, so calls
    // left by an earlier test would otherwise be counted too.
    RegistrationRecorder::calls().clear();
    lua_State* L = luaL_newstate();
    EXPECT_EQ(tolua_scriptexport_open(L), 1);
    lua_close(L);
    // Returned as a copy, so callers may keep or alter it while later registrations clear the
    // recorder.
    return RegistrationRecorder::calls();
}

// Folds the flat call list into declarations. A Class call sets the name, base and collector, the
// functions and variables at depth 2 gather under it, and the EndModule that leaves depth 2 writes
// them as one declaration. What comes at depth 1 belongs to the global table and is declared at
// once, so the order of declarations follows the order of the calls.
Census censusOf(const std::vector<Registration>& calls)
{
    Census census;
    bool opened = false;
    int depth = 0;
    std::string className;
    std::string base;
    bool collector = false;
    std::vector<std::string> functions;
    int variables = 0;
    for (const Registration& r : calls) {
        switch (r.kind) {
        case Registration::TypeName:
            census.typeNames.push_back(r.name);
            // Turns false at the first type name recorded after the module was opened and stays
            // false from then on.
            census.typeNamesFirst = census.typeNamesFirst && !opened;
            break;
        case Registration::OpenModule:
            opened = true;
            // Only a module opened without a name is the global table; the flag tells whether it
            // may hold variables.
            census.globalTableHasVariables = r.name.empty() && r.flag;
            break;
        case Registration::Class:
            className = r.name;
            base = r.base;
            collector = r.flag;
            // Without this reset the functions and variables of the class before would be added to
            // this one.
            functions.clear();
            variables = 0;
            census.classTypeNamesAreScriptNames = census.classTypeNamesAreScriptNames && r.value == 1;
            break;
        case Registration::BeginModule:
            ++depth;
            break;
        case Registration::EndModule:
            // The comparison sees the depth before it drops: 2 closes a class, while 1 closes the
            // global table and declares nothing.
            if (depth-- == 2) {
                census.declarations.push_back(ScriptBoundTable::describeClass(className, base, functions, variables, collector));
                ++census.classes;
            }
            break;
        case Registration::Function:
            // Inside a class the name only joins the class's list, so a dropped method changes the
            // class's one declaration instead of removing one of its own.
            if (depth == 2)
                functions.push_back(r.name);
            else
                census.declarations.push_back("function " + r.name);
            break;
        case Registration::Variable:
            if (depth == 2)
                ++variables;
            else
                census.declarations.push_back(ScriptBoundTable::describeVariable(r.name, r.flag));
            break;
        case Registration::Constant:
            // Constants are declared one by one at any depth, so each member of a family shows
            // separately in a comparison.
            census.declarations.push_back(ScriptBoundTable::describeConstant(r.name, r.value));
            break;
        }
    }
    return census;
}

std::vector<std::string> censusDifferences(const std::vector<Registration>& calls, const ScriptBoundTable& table)
{
    // The table is the expected side: "missing" is what the table lists and the registration
    // lacks, "extra" is the reverse.
    return listDifferences(table.declarations(), censusOf(calls).declarations);
}

// The name must be an entry of the figures, because the search result is dereferenced directly.
// The returned reference points into the shared figures and is not a copy.
const ExpectedEntry& figuresOf(const std::string& name)
{
    const std::vector<ExpectedEntry>& figures = scriptInterfaceFigures();
    return *std::find_if(figures.begin(), figures.end(), [&](const ExpectedEntry& e) { return e.name == name; });
}

bool inFamily(const Registration& r, const std::string& family)
{
    // Membership goes by the constant's name, so a family is recognised wherever its calls stand
    // in the sequence.
    const std::vector<ExpectedConstant>& members = figuresOf(family).constants;
    return r.kind == Registration::Constant &&
        std::any_of(members.begin(), members.end(), [&](const ExpectedConstant& c) { return c.name == r.name; });
}

// The registered type names that are neither a class of the interface nor one of its further types.
std::vector<std::string> unknownTypeNames(const std::vector<Registration>& calls)
{
    // Entries that are not classes, such as global functions and constant families, add nothing
    // here, as their names are no type names.
    std::set<std::string> known(furtherTypeNameFigures().begin(), furtherTypeNameFigures().end());
    for (const ExpectedEntry& entry : scriptInterfaceFigures())
        if (entry.kind == ExpectedEntry::Class)
            known.insert(entry.name);
    std::vector<std::string> unknown;
    for (const std::string& name : censusOf(calls).typeNames)
        if (known.count(name) == 0)
            unknown.push_back(name);
    return unknown;
}

// What the module does not register yet, each for the native class it waits for: the update processor. An entry
// goes in the change that binds it; with all three empty the registration is the whole interface.
const std::set<std::string> kClassesToCome = {"UpdateProcessor"};
// Names of global functions left out of the expected total; while it is empty, each global
// function of the figures is due.
const std::set<std::string> kGlobalFunctionsToCome = {};
// Maps a class's name to its functions not yet bound. While it is empty, each class is due with
// its full list.
const std::map<std::string, std::set<std::string>> kFunctionsToCome = {};

// A class's function registrations as the module must hold them now: all of them but those still to come.
std::vector<std::string> functionsDueOf(const ExpectedEntry& entry)
{
    // The names keep the order of the figures, since listDifferences reports a changed order as
    // well. A class without an entry in kFunctionsToCome keeps its whole list.
    const auto toCome = kFunctionsToCome.find(entry.name);
    std::vector<std::string> due;
    for (const std::string& name : entry.functionNames)
        if (toCome == kFunctionsToCome.end() || toCome->second.count(name) == 0)
            due.push_back(name);
    return due;
}

// Where the figures list names, the count comes from the filtered list, so a name registered more
// than once is left out each time it occurs. Where they give only a number, the names still to
// come are subtracted from it.
int functionCountDueOf(const ExpectedEntry& entry)
{
    if (!entry.functionNames.empty())
        return static_cast<int>(functionsDueOf(entry).size());
    const auto toCome = kFunctionsToCome.find(entry.name);
    return entry.functions - (toCome == kFunctionsToCome.end() ? 0 : static_cast<int>(toCome->second.size()));
}

// The classes of the table bound with fewer, more or other names than are due now.
std::vector<std::string> classesNotWhole(const ScriptBoundTable& table)
{
    std::vector<std::string> notWhole;
    for (const BoundEntry& bound : table.entries()) {
        const ExpectedEntry& entry = *bound.figures;
        if (entry.kind != ExpectedEntry::Class)
            continue;
        const int due = functionCountDueOf(entry);
        // The count is checked for each class, and the names below only where the figures list
        // them. TQPageHint with one of its three functions gone therefore gives two lines, the
        // count and the missing name.
        if (static_cast<int>(bound.functions.size()) != due)
            notWhole.push_back(entry.name + ": " + std::to_string(bound.functions.size()) + " of " + std::to_string(due) +
                               " functions");
        if (!entry.functionNames.empty())
            for (const std::string& difference : listDifferences(functionsDueOf(entry), bound.functions))
                notWhole.push_back(entry.name + ": " + difference);
    }
    return notWhole;
}

// Answers a copy that the caller may change, and an empty list when the table does not hold the
// class.
std::vector<std::string> boundFunctionsOf(const ScriptBoundTable& table, const std::string& name)
{
    for (const BoundEntry& bound : table.entries())
        if (bound.figures->name == name)
            return bound.functions;
    return {};
}
} // namespace

TEST(ScriptCensusTest, FiguresOfTheWholeInterfaceAddUp)
{
    // Adds up the entries and compares the sums with the separately kept totals, so an entry lost
    // or doubled in the figures shows here before it misleads the other tests.
    int classes = 0, functions = 0, variables = 0, constants = 0;
    for (const ExpectedEntry& entry : scriptInterfaceFigures()) {
        switch (entry.kind) {
        case ExpectedEntry::GlobalFunction: ++functions; break;
        case ExpectedEntry::Constants: constants += static_cast<int>(entry.constants.size()); break;
        // The single SoundIds entry stands for many variables, one for each sound id; they are
        // added to the variables of the classes.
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
    // These are the type names that belong to no class; their own list is measured against the
    // same difference in a later test.
    EXPECT_EQ(kTypeNames - kClasses, 26);
}

TEST(ScriptCensusTest, TheTableOfWhatIsBoundFitsTheWholeInterface)
{
    const ScriptBoundTable table = ScriptBoundTable::load();
    // An empty table has no problems either, so without this check a table that failed to load
    // would pass.
    ASSERT_FALSE(table.entries().empty());
    EXPECT_EQ(table.problems(), std::vector<std::string>{});
}

TEST(ScriptCensusTest, ATableThatDoesNotFitTheInterfaceIsRefused)
{
    const struct {
        const char* text;
        std::vector<std::string> problems;
    } cases[] = {
        {"constants NavigateStyle\nconstants PlatformType\n", {"line 2: constants PlatformType comes before the entry above it"}},
        {"constants NavigateStyle\nconstants NavigateStyle\n", {"line 2: constants NavigateStyle comes before the entry above it"}},
        {"constants NoSuchEnum\nclass NavigateStyle\n",
            {"line 1: constants NoSuchEnum is not in the script interface", "line 2: class NavigateStyle is not in the script interface"}},
        {"enum NavigateStyle\nclass Global owned\n",
            {"line 1: \"enum NavigateStyle\" is not an entry", "line 2: \"class Global owned\" is not an entry"}},
        {"    new\nconstants PlatformType\n  new\n", {"line 1: \"    new\" is not a function of a class",
            "line 3: \"  new\" is not a function of a class"}},
        {"class Global\n  getSingleton\n  new\n", {"line 2: Global's functions are not a part of its list, in its order"}},
        {"class Global\n  new\n  getNoSuchThing\n", {"line 2: Global's functions are not a part of its list, in its order"}},
        {"class TQPageHint\n  a\n  b\n  c\n  d\n", {"line 5: TQPageHint has 3 functions"}},
        {"class Global\nclass UserInfo\n  new\n", {"line 2: class UserInfo comes before the entry above it",
            "line 3: \"  new\" is not a function of a class"}},
        {"class TQTypeCast\nclass CHttpClient\n", {}},
        {"# a comment\n\nclass Global collector\n  new\nclass TQPageHint\n  hintWithType\n  setBoundPageScrollBox\n"
            "  getBoundPageScrollBox\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScriptBoundTable::parse(c.text).problems(), c.problems);
    }
}

TEST(ScriptCensusTest, RegistrationDeclaresWhatTheTableBindsInItsOrder)
{
    Census census = censusOf(registerOnce());
    // Guards against a registration that recorded nothing, so the failure is plain and not a long
    // list of missing names.
    ASSERT_FALSE(census.declarations.empty());
    EXPECT_TRUE(census.globalTableHasVariables);
    EXPECT_EQ(listDifferences(ScriptBoundTable::load().declarations(), census.declarations), std::vector<std::string>{});
}

// The census itself: a binding dropped, moved or added without the table must show.
TEST(ScriptCensusTest, ADroppedMovedOrUnlistedBindingFailsTheCensus)
{
    const std::vector<Registration> calls = registerOnce();
    const ScriptBoundTable table = ScriptBoundTable::load();
    // The cases below expect exact differences, so the unaltered calls must match the table first;
    // otherwise older differences would mix with theirs.
    ASSERT_EQ(censusDifferences(calls, table), std::vector<std::string>{});

    // Filters into a new list and leaves calls as it is, so each case starts from the full
    // registration.
    auto without = [&](const std::function<bool(const Registration&)>& dropped) {
        std::vector<Registration> kept;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept), [&](const Registration& r) { return !dropped(r); });
        return kept;
    };
    // A family left out of the export order.
    std::vector<std::string> navigateStyle;
    // Each constant is a declaration of its own, so the lost family must show as one "missing"
    // line per member, in family order.
    for (const ExpectedConstant& c : figuresOf("NavigateStyle").constants)
        navigateStyle.push_back("missing: " + ScriptBoundTable::describeConstant(c.name, c.value));
    EXPECT_EQ(censusDifferences(without([](const Registration& r) { return inFamily(r, "NavigateStyle"); }), table),
              navigateStyle);

    // A function left out of a class's .pkg.
    std::vector<std::string> functions = boundFunctionsOf(table, "Global");
    const int variables = figuresOf("Global").variables;
    // Built before the erase below, so it describes the class as the table holds it, with
    // getMainTrans.
    const std::string bound = ScriptBoundTable::describeClass("Global", "EngineObject", functions, variables, true);
    // getMainTrans must be in the table's list for Global, since the iterator found is erased
    // without a test.
    functions.erase(std::find(functions.begin(), functions.end(), "getMainTrans"));
    // A class is one declaration with its functions inside, so losing one function shows as the
    // old description missing and the shortened one extra. The filter goes by the function's name
    // alone; a function of the same name in another class would be dropped as well and add
    // differences.
    EXPECT_EQ(censusDifferences(without([](const Registration& r) {
                  return r.kind == Registration::Function && r.name == "getMainTrans";
              }), table),
              (std::vector<std::string>{"missing: " + bound,
                  "extra: " + ScriptBoundTable::describeClass("Global", "EngineObject", functions, variables, true)}));

    // A class registered under another script base.
    std::vector<Registration> rebased = calls;
    // Only the Class call carries the base that the census reads, so changing it there is enough.
    for (Registration& r : rebased)
        if (r.kind == Registration::Class && r.name == "Global")
            r.base = "Layer";
    // Read from the table again because functions has lost getMainTrans by now.
    const std::vector<std::string> all = boundFunctionsOf(table, "Global");
    EXPECT_EQ(censusDifferences(rebased, table),
              (std::vector<std::string>{"missing: " + bound,
                  "extra: " + ScriptBoundTable::describeClass("Global", "Layer", all, variables, true)}));

    // Two families in each other's place.
    std::vector<Registration> moved = without([](const Registration& r) { return inFamily(r, "TQReturnKeyType"); });
    // Collected from the untouched calls, so the family keeps its inner order when it is put back
    // elsewhere.
    std::vector<Registration> returnKeys;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(returnKeys),
                 [](const Registration& r) { return inFamily(r, "TQReturnKeyType"); });
    // Puts the whole TQReturnKeyType family directly in front of the first NavigateStyle constant.
    // No name is lost or added, so only the order can differ.
    moved.insert(std::find_if(moved.begin(), moved.end(), [](const Registration& r) { return inFamily(r, "NavigateStyle"); }),
                 returnKeys.begin(), returnKeys.end());
    const std::vector<std::string> declared = table.declarations();
    const std::string first = ScriptBoundTable::describeConstant("NavigateStyleRightToLeft", 0);
    // The first place that differs is where the table has the first NavigateStyle constant, as the
    // moved family now stands there. This holds as long as TQReturnKeyType comes after
    // NavigateStyle in the table; the other way round, the lists would part earlier.
    const auto at = std::find(declared.begin(), declared.end(), first) - declared.begin();
    EXPECT_EQ(censusDifferences(moved, table),
              std::vector<std::string>{"out of order at " + std::to_string(at) + ": expected " + first +
                                       ", found " + ScriptBoundTable::describeConstant("TQReturnKeyDefault", 0)});

    // A family bound without its line in the table.
    std::string text = ScriptBoundTable::checkedInText();
    const std::string line = "constants NavigateStyle\n";
    // Stops the test here if the line is gone from the table, because erasing at npos would throw.
    ASSERT_NE(text.find(line), std::string::npos);
    text.erase(text.find(line), line.size());
    std::vector<std::string> extra;
    // The same constants as in the first case, now on the other side: the table lacks them and the
    // registration has them, so the prefix is swapped.
    for (const std::string& missing : navigateStyle)
        extra.push_back("extra: " + missing.substr(std::string("missing: ").size()));
    EXPECT_EQ(censusDifferences(calls, ScriptBoundTable::parse(text)), extra);
}

// The two record classes whose getters are registered out of their columns' order.
TEST(ScriptCensusTest, RecordGettersAreRegisteredInTheirScriptOrder)
{
    // Full lists in the expected order; a getter added, removed or moved in either class has to be
    // changed here too.
    const std::pair<const char*, std::vector<std::string>> records[] = {
        {"TablePetsTemplate",
            {"getPetId", "getExpType", "getMaxLv", "getStar", "getAtkType", "getElemType", "getBaseAtk", "getAtkGrowth",
                "getBaseMaxHp", "getMaxHpGrowth", "getBaseDef1", "getDef1Growth", "getBaseDef2", "getDef2Growth",
                "getBaseAgi", "getAgiGrowth", "getEngravingId", "getPerformance1Id", "getPerformance2Id",
                "getPerformance3Id", "getDefaultName", "getLookface", "getIcon", "getSkillPool", "getElemExpType",
                "getElemExpProvide", "getJoinEffect", "getJoinEffectDelayFrame", "getJoinEffectScale", "getDeathSound",
                "getEngravingSound", "getnShow", "getSkillopenlevel", "getPetNickname", "getPerExpCostStar",
                "getPerExpCostLev", "getPetAttrType", "getPreview", "getAduType"}},
        {"TableUpEquip",
            {"getId", "getListID", "getListAmount", "getEquipID", "getEquipAmount", "getUpitem1", "getAmount1",
                "getUpitem2", "getAmount2", "getUpitem3", "getAmount3", "getNewEquipID", "getNewEquipAmount", "getPayid",
                "getPayType", "getPay", "getSort"}},
    };
    const std::vector<Registration> calls = registerOnce();
    for (const auto& [name, getters] : records) {
        SCOPED_TRACE(name);
        // Starts at the class's BeginModule and not at its Class call, because the functions
        // follow the module's opening.
        auto begin = std::find_if(calls.begin(), calls.end(), [&](const Registration& r) {
            return r.kind == Registration::BeginModule && r.name == name;
        });
        ASSERT_NE(begin, calls.end());
        std::vector<std::string> registered;
        // Stops at the first call that is not a function, so the getters must follow the opening
        // without a break; a variable in between would cut the list short and fail the comparison.
        for (auto r = begin + 1; r != calls.end() && r->kind == Registration::Function; ++r)
            registered.push_back(r->name);
        EXPECT_EQ(registered, getters);
    }
}

TEST(ScriptCensusTest, TypeNamesComeFirstOncePerType)
{
    Census census = censusOf(registerOnce());
    EXPECT_TRUE(census.typeNamesFirst);
    EXPECT_TRUE(census.classTypeNamesAreScriptNames);
    std::set<std::string> distinct(census.typeNames.begin(), census.typeNames.end());
    // A type name registered twice makes the set smaller than the list.
    EXPECT_EQ(distinct.size(), census.typeNames.size());
    // With classes still to come there may be fewer names than the full figure, but never more.
    // The exact figure is asked for only once all classes are registered.
    EXPECT_LE(census.typeNames.size(), static_cast<size_t>(kTypeNames));
    if (census.classes == kClasses) {
        EXPECT_EQ(census.typeNames.size(), static_cast<size_t>(kTypeNames));
    }
}

TEST(ScriptCensusTest, TypeNamesAreTheInterfacesOwnAndTheQualifiedKindsStandApart)
{
    EXPECT_EQ(furtherTypeNameFigures().size(), static_cast<size_t>(kTypeNames - kClasses));
    // Kept as a changeable copy, since an invented type name is put into it at the end of the
    // test.
    std::vector<Registration> calls = registerOnce();
    EXPECT_EQ(unknownTypeNames(calls), std::vector<std::string>{});
    const std::vector<std::string> typeNames = censusOf(calls).typeNames;
    // Both spellings must be there, because the scripts' type checks tell a plain Rect from a
    // qualified one by the registered name.
    for (const char* name : {"Rect", "Color4B", "EngineKinds::Rect", "EngineKinds::Color4B"})
        EXPECT_NE(std::find(typeNames.begin(), typeNames.end(), name), typeNames.end()) << name;
    // A kind registered under a namespace of its own choosing shows.
    calls.insert(calls.begin(), Registration{Registration::TypeName, "Kinds::Rect", "", false, 0});
    // Names are compared whole, so a known last part such as Rect does not make the invented name
    // pass.
    EXPECT_EQ(unknownTypeNames(calls), std::vector<std::string>{"Kinds::Rect"});
}

TEST(ScriptCensusTest, ASecondRegistrationRegistersEveryNameAgain)
{
    // The split further down takes the first run to start at index 0, so the recorder must be
    // empty here.
    RegistrationRecorder::calls().clear();
    lua_State* L = luaL_newstate();
    tolua_scriptexport_open(L);
    // A copy is needed because the second registration appends to this same list.
    const std::vector<Registration> first = RegistrationRecorder::calls();
    EXPECT_EQ(tolua_scriptexport_open(L), 1);
    // The first run's length is the offset at which the second begins. With 100 calls in the first
    // run, the second starts at index 100.
    const std::vector<Registration> second(RegistrationRecorder::calls().begin() + static_cast<std::ptrdiff_t>(first.size()),
                                           RegistrationRecorder::calls().end());
    EXPECT_EQ(luaopen_scriptexport(L), 1);
    // Three runs by now, two through tolua_scriptexport_open and one through luaopen_scriptexport,
    // and each must record the same number of calls.
    EXPECT_EQ(RegistrationRecorder::calls().size(), 3 * first.size());
    lua_close(L);
    // The second time declares the same, bases included.
    const ScriptBoundTable table = ScriptBoundTable::load();
    EXPECT_EQ(censusDifferences(first, table), std::vector<std::string>{});
    EXPECT_EQ(censusDifferences(second, table), std::vector<std::string>{});
}

// Every class of the interface but those still to come is registered, in the interface's order, under its script
// base.
TEST(ScriptCensusTest, EveryClassPresentIsRegisteredInItsOrderUnderItsBase)
{
    std::vector<std::string> due;
    for (const ExpectedEntry& entry : scriptInterfaceFigures())
        if (entry.kind == ExpectedEntry::Class && kClassesToCome.count(entry.name) == 0) {
            // The base is dereferenced on the next line, so a class without one in the figures
            // must end the test here, with its name.
            ASSERT_TRUE(entry.base.has_value()) << entry.name << " has no script base in the figures";
            due.push_back(entry.name + " : " + *entry.base);
        }
    std::vector<std::string> registered;
    // Class calls are read directly, without the census, so this checks the order and bases even
    // where functions differ.
    for (const Registration& r : registerOnce())
        if (r.kind == Registration::Class)
            registered.push_back(r.name + " : " + r.base);
    EXPECT_EQ(listDifferences(due, registered), std::vector<std::string>{});
}

// A class present is bound whole: each of its names, in order, but those still to come.
TEST(ScriptCensusTest, EachClassPresentHasAllItsNames)
{
    EXPECT_EQ(classesNotWhole(ScriptBoundTable::load()), std::vector<std::string>{});
    // What is listed as still to come is a part of the interface.
    for (const auto& [name, functions] : kFunctionsToCome)
        for (const std::string& function : functions) {
            // Catches a misspelt or outdated name in kFunctionsToCome, which would otherwise leave
            // nothing out and go unnoticed. The loop has nothing to check while that map is empty.
            const std::vector<std::string>& names = figuresOf(name).functionNames;
            EXPECT_NE(std::find(names.begin(), names.end(), function), names.end()) << name << ": " << function;
        }
}

TEST(ScriptCensusTest, AClassBoundInPartOrWithANameStillToComeIsNotWhole)
{
    // TQSlider without functions gives no line, as none are due for it. TQParticleNode gives only
    // the count, 1 of 2, because no missing name can be told for it, while BattleMessageProcessor
    // also names the function left out.
    const struct {
        const char* text;
        std::vector<std::string> notWhole;
    } cases[] = {
        {"class TQPageHint\n  hintWithType\n  setBoundPageScrollBox\n  getBoundPageScrollBox\n", {}},
        {"class TQPageHint\n  hintWithType\n  getBoundPageScrollBox\n", {"TQPageHint: 2 of 3 functions", "TQPageHint: missing: setBoundPageScrollBox"}},
        {"class TQSlider\nclass TQParticleNode\n  newParticleNode\n", {"TQParticleNode: 1 of 2 functions"}},
        {"class BattleMessageProcessor\n  getBattleScene\n  getReport\n  setReport\n  lookReport\n  setCheckpoint\n"
         "  finishDialogue\n  getPlotID\n  getSingleton\n  getResult\n",
            {"BattleMessageProcessor: 9 of 10 functions", "BattleMessageProcessor: missing: guideReport"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptBoundTable table = ScriptBoundTable::parse(c.text);
        // A part of a class's list, in its order, is a valid table. The texts must parse without
        // problems so that what is reported below comes from incompleteness alone.
        ASSERT_EQ(table.problems(), std::vector<std::string>{});
        EXPECT_EQ(classesNotWhole(table), c.notWhole);
    }
}

// The totals of what the registration holds: the whole interface's less what is still to come, so the full
// figures once nothing is left to come.
TEST(ScriptCensusTest, TheRegistrationHoldsTheFiguresOfWhatIsPresent)
{
    // The expected totals are worked out from the figures and the three lists of what is to come,
    // so binding something without taking it off its list fails here.
    int classes = 0, functions = 0, variables = 0, constants = 0;
    for (const ExpectedEntry& entry : scriptInterfaceFigures()) {
        switch (entry.kind) {
        case ExpectedEntry::GlobalFunction: functions += kGlobalFunctionsToCome.count(entry.name) ? 0 : 1; break;
        case ExpectedEntry::Constants: constants += static_cast<int>(entry.constants.size()); break;
        case ExpectedEntry::SoundIds: variables += static_cast<int>(soundIdFigures().size()); break;
        case ExpectedEntry::Class:
            // A class still to come takes its functions and variables out of the totals along with
            // itself.
            if (kClassesToCome.count(entry.name) == 0) {
                ++classes;
                functions += functionCountDueOf(entry);
                variables += entry.variables;
            }
            break;
        }
    }
    int registeredClasses = 0, registeredFunctions = 0, registeredVariables = 0, registeredConstants = 0;
    std::set<std::string> typeNames;
    for (const Registration& r : registerOnce()) {
        // Each comparison adds 1 or 0, so a call raises only the counter of its own kind.
        registeredClasses += r.kind == Registration::Class;
        registeredFunctions += r.kind == Registration::Function;
        registeredVariables += r.kind == Registration::Variable;
        registeredConstants += r.kind == Registration::Constant;
        // Kept in a set, so a repeated type name counts once; the test of type names above is the
        // one that finds repeats.
        if (r.kind == Registration::TypeName)
            typeNames.insert(r.name);
    }
    EXPECT_EQ(registeredClasses, classes);
    EXPECT_EQ(registeredFunctions, functions);
    EXPECT_EQ(registeredVariables, variables);
    EXPECT_EQ(registeredConstants, constants);
    // Skipped while one of the lists still holds a name, as kClassesToCome does now. Once all
    // three are empty, the registration is held to the fixed totals and not only to sums taken
    // from the figures.
    if (kClassesToCome.empty() && kGlobalFunctionsToCome.empty() && kFunctionsToCome.empty()) {
        EXPECT_EQ(typeNames.size(), static_cast<size_t>(kTypeNames));
        EXPECT_EQ(registeredClasses, kClasses);
        EXPECT_EQ(registeredFunctions, kFunctionRegistrations);
        EXPECT_EQ(registeredVariables, kVariables);
        EXPECT_EQ(registeredConstants, kConstants);
    }
}
