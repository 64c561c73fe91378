// The part of the script interface bound now, read from ScriptBound.txt and checked against the figures
// of the whole interface; what the census and the constants test expect the registration to hold.
#pragma once

#include "ScriptInterfaceFigures.h"

#include <string>
#include <vector>

struct BoundEntry {
    // The entry of the whole interface.
    const ExpectedEntry* figures = nullptr;
    // Class: its function registrations bound now, in order.
    std::vector<std::string> functions;
    bool collector = false;
};

class ScriptBoundTable {
public:
    // The checked-in table, and its text.
    static ScriptBoundTable load();
    static std::string checkedInText();
    // A table from its text; what does not fit the whole interface goes to problems().
    static ScriptBoundTable parse(const std::string& text);

    const std::vector<BoundEntry>& entries() const { return m_entries; }
    // "line N: ..." for each line that names nothing of the interface, names it out of its order, names a
    // class whose script base the figures do not give, or gives a class more or other functions than it has.
    const std::vector<std::string>& problems() const { return m_problems; }

    // What the registration must declare, in order (see the describe functions).
    std::vector<std::string> declarations() const;
    // The numbers the scripts must find as globals: "NAME = VALUE", a read-only one with " (read-only)".
    std::vector<std::string> globalNumbers() const;

    static std::string describeClass(const std::string& name, const std::string& base,
                                     const std::vector<std::string>& functions, int variables, bool collector);
    static std::string describeConstant(const std::string& name, double value);
    static std::string describeVariable(const std::string& name, bool writable);
    static std::string describeNumber(const std::string& name, double value, bool readOnly);

private:
    std::vector<BoundEntry> m_entries;
    std::vector<std::string> m_problems;
};

// How `actual` differs from `expected`: "missing: X" and "extra: X" for each name one holds more often
// than the other; when both hold the same names, "out of order at N: expected X, found Y" for the first
// place they differ. Empty when they are equal.
std::vector<std::string> listDifferences(const std::vector<std::string>& expected, const std::vector<std::string>& actual);
