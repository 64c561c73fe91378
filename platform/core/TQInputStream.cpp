// Bounded reads from the stream's own copy of its bytes.
#include "TQInputStream.h"

#include "TQFile.h"
#include "TQString.h"
#include "TQWireBytes.h"

#include <cstdint>
#include <cstring>

// Reads lines, integers, texts and blobs in order from bytes the stream owns, moving a single
// position forward. Integer reads go through take, which checks what remains before moving;
// readBlob builds on them, and both forms of readString build on readBlob. The failure flag is
// never cleared, so a caller can make a series of reads and ask hasFailed once at the end.
TQInputStream::TQInputStream(const void* buffer, unsigned int count)
{
    if (buffer && count > 0) {
        const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
        m_bytes.assign(bytes, bytes + count);
    }
}

TQInputStream* TQInputStream::streamWithFile(const char* fullPath)
{
    std::vector<unsigned char> content;
    if (!TQFile::readWholeFile(fullPath, content))
        return nullptr;
    // An empty stream is made first and the content swapped in, which saves copying the file's
    // bytes again.
    TQInputStream* stream = new TQInputStream(nullptr, 0);
    stream->m_bytes.swap(content);
    stream->autorelease();
    return stream;
}

const unsigned char* TQInputStream::take(size_t count)
{
    // The position never passes the size, so this subtraction cannot wrap, whereas position plus
    // count could overflow.
    if (count > m_bytes.size() - m_position) {
        m_failed = true;
        return nullptr;
    }
    const unsigned char* at = m_bytes.data() + m_position;
    m_position += count;
    return at;
}

bool TQInputStream::readLine(char* buffer, unsigned int max)
{
    if (!buffer)
        return false;
    buffer[0] = 0;
    // Running out of lines is the normal end of a file, so the failure flag is left alone.
    if (m_position >= m_bytes.size())
        return false;
    const unsigned char* start = m_bytes.data() + m_position;
    size_t left = m_bytes.size() - m_position;
    const void* feed = std::memchr(start, '\n', left);
    size_t lineLength = feed ? static_cast<const unsigned char*>(feed) - start : left;
    // With max 4, the line abcdef gives abcd, yet the position still moves past all six bytes and
    // the line feed.
    size_t kept = lineLength < max ? lineLength : max;
    std::memcpy(buffer, start, kept);
    buffer[kept] = 0;
    m_position += feed ? lineLength + 1 : lineLength;
    return true;
}

int TQInputStream::readInt()
{
    const unsigned char* at = take(4);
    if (!at)
        return 0;
    return static_cast<int>(TQWireBytes::getU32(at));
}

unsigned short TQInputStream::readUShort()
{
    const unsigned char* at = take(2);
    if (!at)
        return 0;
    return TQWireBytes::getU16(at);
}

short TQInputStream::readShort() { return static_cast<short>(readUShort()); }

unsigned char TQInputStream::readByte()
{
    const unsigned char* at = take(1);
    return at ? *at : 0;
}

const unsigned char* TQInputStream::readBlob(unsigned short* count)
{
    if (count)
        *count = 0;
    const size_t start = m_position;
    const unsigned short length = readUShort();
    // An unmoved position means the count itself was missing. A count of 0 moves it by two, and
    // take(0) then gives an empty blob rather than null.
    const unsigned char* bytes = m_position == start ? nullptr : take(length);
    if (!bytes) {
        // The count is given back too, so a blob cut short consumes nothing, though the failure
        // stays marked.
        m_position = start;
        return nullptr;
    }
    if (count)
        *count = length;
    return bytes;
}

bool TQInputStream::readString(TQString& text)
{
    unsigned short count = 0;
    const unsigned char* bytes = readBlob(&count);
    text = bytes ? std::string(reinterpret_cast<const char*>(bytes), count) : std::string();
    return bytes != nullptr;
}

TQString* TQInputStream::readString()
{
    TQString* text = new TQString();
    if (!readString(*text)) {
        text->release();
        return nullptr;
    }
    text->autorelease();
    return text;
}

unsigned int TQInputStream::readData(void* buffer, unsigned int n)
{
    if (!buffer)
        return 0;
    const size_t left = m_bytes.size() - m_position;
    const size_t count = n <= left ? n : left;
    // Unlike the other reads, a short one still consumes the bytes that were there.
    if (count < n)
        m_failed = true;
    if (count > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return static_cast<unsigned int>(count);
}
