// A locale whose decimal separator is a comma, for tests that a number reader ignores the process locale:
// an installed one, or else one built with localedef into a temporary folder that LOCPATH points at.
#pragma once

#include "TempDir.h"

#include <memory>
#include <string>

class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    // Sets LC_NUMERIC back to "C" and LOCPATH back to what it was.
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // The name to give setlocale; empty when this machine can have no such locale (no localedef, or no
    // locale sources), and unavailable() says why. A build that fails is a test failure, not a skip.
    const std::string& name() const { return m_name; }
    const std::string& unavailable() const { return m_unavailable; }

private:
    bool build();

    std::string m_name;
    std::string m_unavailable;
    std::unique_ptr<TempDir> m_folder;
    bool m_hadLocPath = false;
    std::string m_locPath;
};
