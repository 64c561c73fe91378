// Side files through POSIX calls: written, flushed, renamed; removed when anything fails.
#include "TQSideFile.h"

#include "EngineLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Bytes go to a second file, which takes the target's name only after fsync, fchmod and close have
// all succeeded. One of the two open calls comes first, then appends, then commit. The descriptor
// doubles as the state: at -1, append and commit return false and abandon does nothing, so
// destruction after a commit leaves the new target alone.
TQSideFile::~TQSideFile() { abandon(); }

bool TQSideFile::open(const std::string& target, const std::string& sidePath)
{
    abandon();
    if (target.empty() || sidePath.empty())
        return false;
    m_fd = ::open(sidePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        EngineLog::log("TQSideFile: cannot create %s: %s", sidePath.c_str(), std::strerror(errno));
        return false;
    }
    m_target = target;
    m_sidePath = sidePath;
    return true;
}

bool TQSideFile::openUnique(const std::string& target)
{
    abandon();
    if (target.empty())
        return false;
    // mkstemp writes the chosen name over the six X's, so it needs this writable copy, and
    // m_sidePath is taken from it afterwards.
    std::string sidePath = target + ".XXXXXX";
    m_fd = ::mkstemp(&sidePath[0]);
    if (m_fd < 0) {
        EngineLog::log("TQSideFile: cannot create a file beside %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    m_target = target;
    m_sidePath = sidePath;
    return true;
}

bool TQSideFile::append(const unsigned char* bytes, size_t count)
{
    if (m_fd < 0)
        return false;
    while (count > 0) {
        const ssize_t done = ::write(m_fd, bytes, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0) {
            EngineLog::log("TQSideFile: cannot write %s: %s", m_sidePath.c_str(), std::strerror(errno));
            return false;
        }
        // A write may take fewer bytes than asked: with 60 of 100 done, the next round starts at
        // byte 60 with 40 left.
        bytes += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}

bool TQSideFile::commit(unsigned int mode)
{
    if (m_fd < 0)
        return false;
    bool written = ::fsync(m_fd) == 0;
    // A side file made private (mkstemp) gets the permissions asked for before anyone can open it by its name.
    written = ::fchmod(m_fd, static_cast<mode_t>(mode)) == 0 && written;
    // The call stands before && so that the descriptor is closed even when an earlier step failed.
    written = ::close(m_fd) == 0 && written;
    m_fd = -1;
    if (!written || std::rename(m_sidePath.c_str(), m_target.c_str()) != 0) {
        EngineLog::log("TQSideFile: cannot replace %s: %s", m_target.c_str(), std::strerror(errno));
        ::unlink(m_sidePath.c_str());
        return false;
    }
    return true;
}

void TQSideFile::abandon()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_sidePath.c_str());
}
