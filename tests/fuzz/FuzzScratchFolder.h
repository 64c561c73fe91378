// A temporary folder for fuzz targets whose parser reads files: made on first use, removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class FuzzScratchFolder {
public:
    static FuzzScratchFolder& shared()
    {
        static FuzzScratchFolder folder;
        return folder;
    }

    // The full path of the named file in the folder.
    std::string pathOf(const std::string& name) const { return m_path + "/" + name; }

    // Writes the bytes to the named file in the folder (replacing it) and answers its full path.
    std::string write(const std::string& name, const void* bytes, std::size_t size) const
    {
        std::string path = pathOf(name);
        // A new file each time: truncating one that was just written makes ext4 flush it to disk on close.
        std::remove(path.c_str());
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0)
            std::abort(); // the harness cannot go on without its files
        return path;
    }

private:
    FuzzScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~FuzzScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    std::string m_path;
};
