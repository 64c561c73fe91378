// Directories through POSIX calls; creation makes the missing parents too.
#include "TQDirectory.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

bool TQDirectory::isDirectoryExists(const char* fullPath)
{
    struct stat info {};
    return fullPath && ::stat(fullPath, &info) == 0 && S_ISDIR(info.st_mode);
}

bool TQDirectory::createDirectory(const char* fullPath)
{
    if (!fullPath || !*fullPath)
        return false;
    const std::string path(fullPath);
    // Each prefix up to a separator is a parent; the whole path comes last.
    for (size_t end = path.find('/', 1); ; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    return isDirectoryExists(fullPath);
}
