// Directory existence and creation on full paths.
#pragma once

class TQDirectory {
public:
    static bool isDirectoryExists(const char* fullPath);
    // Creates the directory and any missing parents; true when it exists afterwards.
    static bool createDirectory(const char* fullPath);
};
