// Finds or builds the decimal-comma locale; building takes localedef about two seconds.
#include "DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>

namespace {
// The German locale's LC_NUMERIC has a decimal comma; so has the French one.
const char* const kInstalled[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
const char* const kBuilt = "de_DE.UTF-8";
// Where Debian's `locales` package keeps the locale sources and character maps localedef reads.
const char* const kSources = "/usr/share/i18n/locales/de_DE";
const char* const kCharmaps = "/usr/share/i18n/charmaps";

// Through setlocale rather than newlocale, which does not free its copy of LOCPATH.
bool hasDecimalComma(const char* name)
{
    const bool comma = std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    std::setlocale(LC_NUMERIC, "C");
    return comma;
}
} // namespace

DecimalCommaLocale::DecimalCommaLocale()
{
    if (const char* path = std::getenv("LOCPATH")) {
        m_hadLocPath = true;
        m_locPath = path;
    }
    for (const char* name : kInstalled) {
        if (hasDecimalComma(name)) {
            m_name = name;
            return;
        }
    }
    if (!std::filesystem::exists(kSources) || !std::filesystem::is_directory(kCharmaps)) {
        m_unavailable = std::string("no decimal-comma locale installed and no locale sources in ") + kSources +
            " to build one (Debian package locales)";
        return;
    }
    if (build())
        m_name = kBuilt;
}

bool DecimalCommaLocale::build()
{
    m_folder = std::make_unique<TempDir>();
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + m_folder->file(kBuilt) + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        m_unavailable = "no decimal-comma locale installed and no localedef to build one";
        return false;
    }
    setenv("LOCPATH", m_folder->path().c_str(), 1);
    if (!hasDecimalComma(kBuilt)) {
        ADD_FAILURE() << "localedef did not build a usable " << kBuilt << " (status " << status << ")";
        return false;
    }
    return true;
}

DecimalCommaLocale::~DecimalCommaLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    if (m_hadLocPath)
        setenv("LOCPATH", m_locPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}
