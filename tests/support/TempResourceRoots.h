// Temporary download, installed-resource and store folders, set as the path service's roots.
#pragma once

#include "TempDir.h"

#include <string>

// Sets the roots through TQPath (and so the engine's resolver) for its lifetime; clears them after.
class TempResourceRoots {
public:
    TempResourceRoots();
    ~TempResourceRoots();
    TempResourceRoots(const TempResourceRoots&) = delete;
    TempResourceRoots& operator=(const TempResourceRoots&) = delete;

    // Full paths of the three folders, each ending in "/".
    std::string downloadDir() const { return m_dir.path() + "/download/"; }
    std::string resourceDir() const { return m_dir.path() + "/res/"; }
    std::string storeDir() const { return m_dir.path() + "/store/"; }

    // Writes a file below one of the folders and answers its full path.
    std::string writeDownload(const std::string& relative, const std::string& content) const;
    std::string writeResource(const std::string& relative, const std::string& content) const;
    std::string writeStore(const std::string& relative, const std::string& content) const;

private:
    TempDir m_dir;
};
