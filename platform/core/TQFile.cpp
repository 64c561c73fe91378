// File existence, removal and bounded whole-file reads through POSIX calls.
#include "TQFile.h"

#include "EngineLog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Tests, removes and reads files by full path, with a null path or a failed call reported as
// false. The existence test follows symbolic links, while deletion looks at the link itself.
// Reading checks the opened descriptor rather than the path, so the type and size tested belong to
// the very file that is then read.
bool TQFile::isFileExists(const char* fullPath)
{
    struct stat info {};
    return fullPath && ::stat(fullPath, &info) == 0 && S_ISREG(info.st_mode);
}

bool TQFile::deleteFile(const char* fullPath)
{
    struct stat info {};
    // lstat does not follow links, so a link to a directory is unlinked as a link and the
    // directory stays.
    if (!fullPath || ::lstat(fullPath, &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return ::unlink(fullPath) == 0;
}

bool TQFile::readWholeFile(const char* fullPath, std::vector<unsigned char>& content)
{
    content.clear();
    if (!fullPath)
        return false;
    int fd = ::open(fullPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && static_cast<unsigned long>(info.st_size) > kMaxFileSize) {
        EngineLog::log("TQFile: %s is larger than the %lu-byte cap", fullPath, kMaxFileSize);
        ok = false;
    }
    if (ok) {
        content.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (ok && got < content.size()) {
            ssize_t done = ::read(fd, content.data() + got, content.size() - got);
            // A signal can interrupt the read before any byte arrives; the same range is then
            // asked for again.
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0)
                ok = false;
            if (done <= 0)
                break;
            got += static_cast<size_t>(done);
        }
        // A file that shrank while being read is taken as it was read.
        content.resize(got);
    }
    ::close(fd);
    if (!ok)
        content.clear();
    return ok;
}
