// Little-endian writes into memory and the atomic replacement of the saved file.
#include "TQOutputStream.h"

#include "EngineLog.h"
#include "TQString.h"
#include "TQWireBytes.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const unsigned int kMaxCounted = 0xFFFF;

// Writes all bytes, riding out short writes and interruptions.
bool writeAll(int fd, const unsigned char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t done = ::write(fd, bytes, count);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += done;
        count -= static_cast<size_t>(done);
    }
    return true;
}
} // namespace

TQOutputStream* TQOutputStream::stream()
{
    TQOutputStream* stream = new TQOutputStream();
    stream->autorelease();
    return stream;
}

void TQOutputStream::writeInt(int value)
{
    TQWireBytes::putU32(m_bytes, static_cast<uint32_t>(value));
}

void TQOutputStream::writeUShort(unsigned short value)
{
    TQWireBytes::putU16(m_bytes, value);
}

void TQOutputStream::writeShort(short value) { writeUShort(static_cast<unsigned short>(value)); }

void TQOutputStream::writeByte(unsigned char value) { m_bytes.push_back(value); }

void TQOutputStream::write(const void* bytes, unsigned int count)
{
    if (!bytes || count == 0)
        return;
    const unsigned char* at = static_cast<const unsigned char*>(bytes);
    m_bytes.insert(m_bytes.end(), at, at + count);
}

bool TQOutputStream::writeBlob(const void* bytes, unsigned int count)
{
    if (count > kMaxCounted) {
        EngineLog::log("TQOutputStream: refused a field of %u bytes (at most %u)", count, kMaxCounted);
        return false;
    }
    if (!bytes)
        count = 0;
    writeUShort(static_cast<unsigned short>(count));
    write(bytes, count);
    return true;
}

bool TQOutputStream::writeString(const TQString& text) { return writeBlob(text.getData(), text.length()); }

bool TQOutputStream::writeString(const char* text)
{
    return writeBlob(text, text ? static_cast<unsigned int>(std::strlen(text)) : 0);
}

bool TQOutputStream::saveToFile(const char* fullPath) const
{
    if (!fullPath || !*fullPath)
        return false;
    std::string temporary = std::string(fullPath) + ".XXXXXX";
    int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) {
        EngineLog::log("TQOutputStream: cannot create a file beside %s: %s", fullPath, std::strerror(errno));
        return false;
    }
    bool written = writeAll(fd, m_bytes.data(), m_bytes.size()) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    // mkstemp makes the file private; a saved store file gets the usual permissions.
    written = written && ::chmod(temporary.c_str(), 0644) == 0;
    if (!written || std::rename(temporary.c_str(), fullPath) != 0) {
        EngineLog::log("TQOutputStream: cannot save %s: %s", fullPath, std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
