// A fresh temporary folder for one test, removed with everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const;
    // Writes a file below the folder, creating its parent folders; answers its full path.
    std::string write(const std::string& relative, const std::string& content) const;
    std::string makeDir(const std::string& relative) const;
    // The names of the entries directly inside the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

// Whole file as a string; empty when missing.
std::string readWholeFile(const std::string& path);
