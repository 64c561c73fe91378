// Little-endian writes into memory and the atomic replacement of the saved file.
#include "TQOutputStream.h"

#include "EngineLog.h"
#include "TQSideFile.h"
#include "TQString.h"
#include "TQWireBytes.h"

#include <cstdint>
#include <cstring>

namespace {
// The largest value the 16-bit count in front of a field can hold: 65535 bytes pass, 65536 are
// refused.
const unsigned int kMaxCounted = 0xFFFF;
} // namespace

TQOutputStream* TQOutputStream::stream()
{
    // Whoever keeps the stream beyond the current autorelease pool must retain it.
    TQOutputStream* stream = new TQOutputStream();
    stream->autorelease();
    return stream;
}

void TQOutputStream::writeInt(int value)
{
    // The cast keeps the two's complement bits, so -2 is written as FE FF FF FF.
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
    // Tested before the first write, so a refused field leaves the stream as it was. Cast
    // unchecked, a count of 65536 would be written as 0.
    if (count > kMaxCounted) {
        EngineLog::log("TQOutputStream: refused a field of %u bytes (at most %u)", count, kMaxCounted);
        return false;
    }
    // Null bytes make an empty field: a count of 0 and nothing after it.
    if (!bytes)
        count = 0;
    writeUShort(static_cast<unsigned short>(count));
    write(bytes, count);
    return true;
}

bool TQOutputStream::writeString(const TQString& text) { return writeBlob(text.getData(), text.length()); }

bool TQOutputStream::writeString(const char* text)
{
    // A null text is written just like "", so a reader cannot tell them apart.
    return writeBlob(text, text ? static_cast<unsigned int>(std::strlen(text)) : 0);
}

bool TQOutputStream::saveToFile(const char* fullPath) const { return save(fullPath, 0644); }

bool TQOutputStream::saveToPrivateFile(const char* fullPath) const { return save(fullPath, 0600); }

bool TQOutputStream::save(const char* fullPath, unsigned int mode) const
{
    if (!fullPath)
        return false;
    TQSideFile file;
    // Each step runs only if the one before succeeded, so commit() is not reached after a failed
    // append.
    return file.openUnique(fullPath) && file.append(m_bytes.data(), m_bytes.size()) && file.commit(mode);
}
