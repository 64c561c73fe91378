// Reads the table of what is bound, line by line, walking the figures of the whole interface alongside.
#include "ScriptBoundTable.h"

#include "TempDir.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>

namespace {
// Reads a text table into entries that point at the expected figures of the script interface, and
// renders those entries as plain lines that can be compared. Parsing is one forward pass: a faulty
// line is noted as a problem with its number and reading goes on. Both renderers work from the
// entries gathered there, so they describe what the table names, in its order. The entries hold
// pointers into the figures list, which must stay in place as long as the table is used.
const char* const kTablePath = QEL_SOURCE_DIR "/Classes/script/test/ScriptBound.txt";

// An unknown keyword also returns Class, so the kind means nothing until known has been checked.
ExpectedEntry::Kind kindOf(const std::string& keyword, bool& known)
{
    known = true;
    if (keyword == "constants")
        return ExpectedEntry::Constants;
    if (keyword == "variables")
        return ExpectedEntry::SoundIds;
    if (keyword == "function")
        return ExpectedEntry::GlobalFunction;
    known = keyword == "class";
    return ExpectedEntry::Class;
}

// Whether every name of part appears in whole in the same order.
bool keepsTheOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole)
{
    auto next = whole.begin();
    for (const std::string& name : part) {
        next = std::find(next, whole.end(), name);
        if (next == whole.end())
            return false;
        // Stepping past the match makes a repeated name need a second occurrence. With a, b, c as
        // the whole, "a c" passes, while "c a" and "a a" fail.
        ++next;
    }
    return true;
}
} // namespace

ScriptBoundTable ScriptBoundTable::load()
{
    return parse(checkedInText());
}

std::string ScriptBoundTable::checkedInText()
{
    return readWholeFile(kTablePath);
}

ScriptBoundTable ScriptBoundTable::parse(const std::string& text)
{
    ScriptBoundTable table;
    const std::vector<ExpectedEntry>& figures = scriptInterfaceFigures();
    // The figures entry after the last one the table named: the table may only go on from there.
    size_t next = 0;
    std::vector<size_t> functionLines;
    // Whether the last entry line was a class the table took: its functions may follow.
    bool inClass = false;
    std::istringstream lines(text);
    std::string line;
    auto problem = [&table](size_t number, const std::string& what) {
        table.m_problems.push_back("line " + std::to_string(number) + ": " + what);
    };
    // A class's function list is checked once the class ends.
    auto endClass = [&]() {
        // With no function lines waiting there is nothing to check, which also makes a second call
        // harmless.
        if (table.m_entries.empty() || functionLines.empty())
            return;
        const BoundEntry& last = table.m_entries.back();
        const ExpectedEntry& entry = *last.figures;
        // Too many functions is reported at the last function line, a wrong order at the first,
        // and never both. Figures without function names have only their count checked.
        if (static_cast<int>(last.functions.size()) > entry.functions)
            problem(functionLines.back(), entry.name + " has " + std::to_string(entry.functions) + " functions");
        else if (!entry.functionNames.empty() && !keepsTheOrder(last.functions, entry.functionNames))
            problem(functionLines.front(), entry.name + "'s functions are not a part of its list, in its order");
        functionLines.clear();
    };
    for (size_t number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> word{std::istream_iterator<std::string>(words), {}};
        if (word.empty() || word[0][0] == '#')
            continue;
        // Indentation alone marks a function line. After a refused class inClass is false, so the
        // functions under it are reported too.
        if (line[0] == ' ' || line[0] == '\t') {
            if (word.size() != 1 || !inClass)
                problem(number, "\"" + line + "\" is not a function of a class");
            else {
                table.m_entries.back().functions.push_back(word[0]);
                functionLines.push_back(number);
            }
            continue;
        }
        // This has to come before the new entry is stored, because the check reads the last entry
        // as the owner of the waiting function lines.
        endClass();
        inClass = false;
        bool known = false;
        const ExpectedEntry::Kind kind = kindOf(word[0], known);
        // A third word is accepted only on a class line, and only if it is "collector".
        const bool collector = word.size() == 3 && kind == ExpectedEntry::Class && word[2] == "collector";
        if (!known || word.size() < 2 || (word.size() > 2 && !collector)) {
            problem(number, "\"" + line + "\" is not an entry");
            continue;
        }
        auto named = [&](const ExpectedEntry& e) { return e.kind == kind && e.name == word[1]; };
        // Searching from next lets the table leave figures out but not go back. With figures A, B,
        // C, the lines A and C move next to 1 and then 3, so a later B is not found.
        auto found = std::find_if(figures.begin() + static_cast<std::ptrdiff_t>(next), figures.end(), named);
        if (found == figures.end()) {
            // The whole list is searched only to choose the message; a duplicate entry also counts
            // as coming before the one above it.
            const bool earlier = std::any_of(figures.begin(), figures.end(), named);
            problem(number, word[0] + " " + word[1] +
                                (earlier ? " comes before the entry above it" : " is not in the script interface"));
            continue;
        }
        next = static_cast<size_t>(found - figures.begin()) + 1;
        // A class without a base is reported but still taken, so its functions are read and
        // checked as usual.
        if (kind == ExpectedEntry::Class && !found->base)
            problem(number, "class " + word[1] + " has no script base in the figures");
        table.m_entries.push_back({&*found, {}, collector});
        inClass = kind == ExpectedEntry::Class;
    }
    // The last class has no entry line after it to trigger its check.
    endClass();
    return table;
}

std::vector<std::string> ScriptBoundTable::declarations() const
{
    std::vector<std::string> expected;
    for (const BoundEntry& bound : m_entries) {
        const ExpectedEntry& entry = *bound.figures;
        switch (entry.kind) {
        case ExpectedEntry::GlobalFunction:
            expected.push_back("function " + entry.name);
            break;
        case ExpectedEntry::Constants:
            for (const ExpectedConstant& c : entry.constants)
                expected.push_back(describeConstant(c.name, c.value));
            break;
        case ExpectedEntry::SoundIds:
            // One table line stands for the whole list of sound ids. Their values are left out
            // here and appear in globalNumbers().
            for (const ExpectedConstant& id : soundIdFigures())
                expected.push_back(describeVariable(id.name, false));
            break;
        case ExpectedEntry::Class:
            expected.push_back(
                describeClass(entry.name, entry.base.value_or(""), bound.functions, entry.variables, bound.collector));
            break;
        }
    }
    return expected;
}

std::vector<std::string> ScriptBoundTable::globalNumbers() const
{
    std::vector<std::string> numbers;
    for (const BoundEntry& bound : m_entries) {
        if (bound.figures->kind == ExpectedEntry::Constants)
            for (const ExpectedConstant& c : bound.figures->constants)
                numbers.push_back(describeNumber(c.name, c.value, false));
        if (bound.figures->kind == ExpectedEntry::SoundIds)
            for (const ExpectedConstant& id : soundIdFigures())
                numbers.push_back(describeNumber(id.name, id.value, true));
    }
    return numbers;
}

std::string ScriptBoundTable::describeClass(const std::string& name, const std::string& base,
                                            const std::vector<std::string>& functions, int variables, bool collector)
{
    // Class A with base B, functions f and g, 2 variables and a collector gives "class A (base B):
    // f g; 2 variables; collector".
    std::string text = "class " + name + (base.empty() ? " (no base):" : " (base " + base + "):");
    for (const std::string& function : functions)
        text += " " + function;
    return text + "; " + std::to_string(variables) + " variables" + (collector ? "; collector" : "");
}

std::string ScriptBoundTable::describeConstant(const std::string& name, double value)
{
    return "constant " + describeNumber(name, value, false);
}

std::string ScriptBoundTable::describeVariable(const std::string& name, bool writable)
{
    return "variable " + name + (writable ? "" : " (read-only)");
}

std::string ScriptBoundTable::describeNumber(const std::string& name, double value, bool readOnly)
{
    char text[32];
    // Seventeen significant digits keep any two different doubles apart in the text, and the
    // longest such result still fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return name + " = " + text + (readOnly ? " (read-only)" : "");
}

std::vector<std::string> listDifferences(const std::vector<std::string>& expected, const std::vector<std::string>& actual)
{
    // Counts rather than a set, so duplicates matter: expected a, a, b against actual a, b, c
    // leaves a at 1 and c at -1, giving "missing: a" and "extra: c".
    std::map<std::string, int> balance;
    for (const std::string& name : expected)
        ++balance[name];
    for (const std::string& name : actual)
        --balance[name];
    std::vector<std::string> differences;
    // In the order the names come, so a report reads like the table.
    auto report = [&](const std::vector<std::string>& names, const char* what, int sign) {
        for (const std::string& name : names) {
            int& left = balance[name];
            if (left * sign > 0) {
                differences.push_back(what + name);
                // Moving the count toward zero reports a name once for each surplus copy, not once
                // for each time it occurs.
                left -= sign;
            }
        }
    };
    report(expected, "missing: ", 1);
    report(actual, "extra: ", -1);
    if (differences.empty() && expected != actual) {
        // No differences in the counts means both lists have the same length, so walking actual by
        // the length of expected stays in range, and a mismatch is sure to exist.
        const size_t at = static_cast<size_t>(std::mismatch(expected.begin(), expected.end(), actual.begin()).first -
                                              expected.begin());
        differences.push_back("out of order at " + std::to_string(at) + ": expected " + expected[at] + ", found " +
                              actual[at]);
    }
    return differences;
}
