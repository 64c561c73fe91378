// The skin files a window needs under "kernal/" (close and back buttons, the frame, the title bar), written
// into temporary resource roots for one test.
#pragma once

#include "TempResourceRoots.h"

#include <string>
#include <vector>

class WindowSkins {
public:
    // The relative names of the skins a window cannot be made without.
    static const std::vector<std::string>& requiredFiles();

    // Writes every skin, but the one named (relative name) when given.
    explicit WindowSkins(const std::string& missing = std::string());
    // The same into roots a test already has.
    static void write(const TempResourceRoots& roots, const std::string& missing = std::string());

    const TempResourceRoots& roots() const { return m_roots; }
    // The full path of a skin file.
    std::string path(const std::string& relative) const { return m_roots.resourceDir() + relative; }

private:
    TempResourceRoots m_roots;
};
