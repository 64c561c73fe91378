// Plain file operations on full paths: existence, deletion and whole-file reads.
#pragma once

#include <vector>

class TQFile {
public:
    // True for an existing regular file.
    static bool isFileExists(const char* fullPath);
    // True when the file is gone afterwards because it was removed; a directory is never removed.
    static bool deleteFile(const char* fullPath);
    // The whole regular file, up to the cap (64 MiB as FileUtils); false for a missing, unreadable
    // or larger file, with the content left empty.
    static bool readWholeFile(const char* fullPath, std::vector<unsigned char>& content);

    static const unsigned long kMaxFileSize = 64ul * 1024 * 1024;
};
