// Temporary folders for tests.
#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// Makes a uniquely named folder in the system's temporary directory and removes the whole tree on
// destruction. mkdtemp replaces the X characters in the pattern itself, so m_path is taken from it
// afterwards. file() only builds a path, while write() and makeDir() also create folders on disk.
TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "qeltest-XXXXXX").string();
    if (!::mkdtemp(&pattern[0]))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string& relative) const { return m_path + "/" + relative; }

std::string TempDir::write(const std::string& relative, const std::string& content) const
{
    fs::path full = file(relative);
    fs::create_directories(full.parent_path());
    // Binary mode keeps the bytes as given; an existing file is replaced.
    std::ofstream out(full, std::ios::binary);
    out << content;
    return full.string();
}

std::string TempDir::makeDir(const std::string& relative) const
{
    fs::create_directories(file(relative));
    return file(relative);
}

std::vector<std::string> TempDir::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so sorting makes comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
