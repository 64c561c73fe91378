// The script interface as a whole, in registration order: what tolua_scriptexport_open registers.
// ScriptBound.txt lists the same declaration by declaration.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ExpectedConstant {
    std::string name;
    int value;
};

struct ExpectedEntry {
    enum Kind { GlobalFunction, Constants, SoundIds, Class };
    Kind kind = Class;
    // A class's or function's name; a family's is its enum's (EnumSound for the sound ids).
    std::string name;
    // Class: its script base ("" for none); unset where none is named yet.
    std::optional<std::string> base;
    // Class: its function registrations and variables.
    int functions = 0;
    int variables = 0;
    // Class: the names of its function registrations in order, for a class whose functions are bound
    // in steps; the census then accepts the names registered so far when they keep this order.
    std::vector<std::string> functionNames;
    // Constants: the family in order.
    std::vector<ExpectedConstant> constants;
};

// Every entry, in order.
const std::vector<ExpectedEntry>& scriptInterfaceFigures();
// The 21 sound ids, in order, with their values.
const std::vector<ExpectedConstant>& soundIdFigures();
// The 26 type names registered beside the classes' own, with no class table of the script module: the engine
// kinds (EngineObject, Rect and Color4B also under their namespace-qualified names, distinct script types), the
// arrays, the handler type and the engine-core types.
const std::vector<std::string>& furtherTypeNameFigures();

// The totals of the whole interface.
constexpr int kTypeNames = 178;
constexpr int kClasses = 152;
constexpr int kFunctionRegistrations = 1495;
constexpr int kVariables = 39;
constexpr int kConstants = 314;
