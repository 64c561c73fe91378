// Typed insertion and bounded extraction of server message fields.
#include "TQDataTransStream.h"

#include "EngineLog.h"
#include "TQWireBytes.h"

#include <cstring>

namespace {
// Fields are appended to one byte vector and read back through one moving position; reading
// removes nothing. Insertions end in updateLength, so m_length follows the body. Field reads go
// through take, the single bounds check, whose failure sticks and turns later reads into 0, null
// or empty text. Text and data fields carry a 16-bit count, which is what sets this limit.
constexpr std::size_t kMaxFieldSize = 0xFFFF;
}

TQDataTransStream::TQDataTransStream() = default;

TQDataTransStream::TQDataTransStream(unsigned short command)
{
    TQWireBytes::putU16(m_data, command);
    // Starts reading behind the command; from position 0 the first field read would get the
    // command's bytes.
    m_readPos = kCommandSize;
}

// The handed-out strings are held by raw pointer, so copying that list would release each of them
// twice.
TQDataTransStream::TQDataTransStream(const TQDataTransStream& other)
    : EngineObject(other),
      m_length(other.m_length),
      m_data(other.m_data),
      m_readPos(other.m_readPos),
      m_readFailed(other.m_readFailed),
      m_writeFailed(other.m_writeFailed)
{
}

TQDataTransStream::~TQDataTransStream()
{
    for (TQString* text : m_handedOutStrings)
        text->release();
}

void TQDataTransStream::appendBytes(const void* bytes, std::size_t count)
{
    const auto* begin = static_cast<const unsigned char*>(bytes);
    m_data.insert(m_data.end(), begin, begin + count);
    updateLength();
}

void TQDataTransStream::updateLength()
{
    // Clamped because the subtraction is unsigned: a stream holding 0 or 1 bytes gives 0 instead
    // of wrapping, and 9 bytes give 7.
    m_length = static_cast<int>(m_data.size() > kCommandSize ? m_data.size() - kCommandSize : 0);
}

TQDataTransStream& TQDataTransStream::operator<<(unsigned char value)
{
    appendBytes(&value, 1);
    return *this;
}

TQDataTransStream& TQDataTransStream::operator<<(signed char value)
{
    return *this << static_cast<unsigned char>(value);
}

TQDataTransStream& TQDataTransStream::operator<<(unsigned short value)
{
    TQWireBytes::putU16(m_data, value);
    updateLength();
    return *this;
}

TQDataTransStream& TQDataTransStream::operator<<(short value)
{
    // The bit pattern is kept: -2 travels as 0xFFFE, and readShort casts it back to -2.
    return *this << static_cast<unsigned short>(value);
}

TQDataTransStream& TQDataTransStream::operator<<(unsigned int value)
{
    TQWireBytes::putU32(m_data, value);
    updateLength();
    return *this;
}

TQDataTransStream& TQDataTransStream::operator<<(int value)
{
    return *this << static_cast<unsigned int>(value);
}

// True means refused. Callers ask before they append anything, so a refused field leaves no stray
// count in the body. The mark is never cleared, and transData turns a marked message away.
bool TQDataTransStream::refuseOverlong(const char* what, std::size_t count)
{
    if (count <= kMaxFieldSize)
        return false;
    EngineLog::log("message %u: %s field of %zu bytes refused, longer than 65535", getCommand(), what, count);
    m_writeFailed = true;
    return true;
}

TQDataTransStream& TQDataTransStream::operator<<(const TQString& text)
{
    if (!refuseOverlong("text", text.length())) {
        *this << static_cast<unsigned short>(text.length());
        // The text "abc" becomes 03 00 61 62 63, and m_length grows by 5.
        appendBytes(text.getData(), text.length());
    }
    return *this;
}

bool TQDataTransStream::writeData(const void* bytes, std::size_t count)
{
    if (refuseOverlong("data", count))
        return false;
    *this << static_cast<unsigned short>(count);
    appendBytes(bytes, count);
    return true;
}

// Adds no count, so the reader must know the size. On an empty stream the first two bytes written
// become the command, and readCommand must come before the field reads.
void TQDataTransStream::write(const void* bytes, unsigned short count)
{
    appendBytes(bytes, count);
}

void TQDataTransStream::failRead()
{
    m_readFailed = true;
    // Moving to the end makes getRemainSize answer 0, so a loop that reads while bytes remain
    // stops.
    m_readPos = m_data.size();
}

const unsigned char* TQDataTransStream::take(std::size_t count)
{
    // m_readPos never passes m_data.size(), so the unsigned remainder cannot wrap.
    if (m_readFailed || getRemainSize() < count) {
        failRead();
        return nullptr;
    }
    // Points into m_data, and a later insertion may move that storage; takeText and readData
    // therefore copy the bytes before handing them out.
    const unsigned char* at = m_data.data() + m_readPos;
    m_readPos += count;
    return at;
}

TQDataTransStream& TQDataTransStream::operator>>(unsigned char& value)
{
    const unsigned char* at = take(1);
    value = at ? at[0] : 0;
    return *this;
}

TQDataTransStream& TQDataTransStream::operator>>(unsigned short& value)
{
    const unsigned char* at = take(2);
    value = at ? TQWireBytes::getU16(at) : 0;
    return *this;
}

TQDataTransStream& TQDataTransStream::operator>>(unsigned int& value)
{
    const unsigned char* at = take(4);
    value = at ? TQWireBytes::getU32(at) : 0;
    return *this;
}

const unsigned char* TQDataTransStream::takeCounted(unsigned short& count)
{
    *this >> count;
    // When the count itself was cut off, it is 0 here, yet take(0) still answers null because the
    // stream is already marked. A count of 5 with 3 bytes left fails as well and is reset to 0.
    const unsigned char* bytes = take(count);
    if (!bytes)
        count = 0;
    return bytes;
}

bool TQDataTransStream::takeText(std::string& text)
{
    unsigned short size = 0;
    const unsigned char* bytes = takeCounted(size);
    if (!bytes)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes), size);
    return true;
}

TQDataTransStream& TQDataTransStream::operator>>(TQString& text)
{
    std::string bytes;
    takeText(bytes);
    text = bytes;
    return *this;
}

TQString* TQDataTransStream::readString()
{
    std::string bytes;
    if (!takeText(bytes))
        return nullptr;
    m_handedOutStrings.push_back(new TQString(bytes));
    return m_handedOutStrings.back();
}

int TQDataTransStream::readInt()
{
    unsigned int value = 0;
    *this >> value;
    return static_cast<int>(value);
}

short TQDataTransStream::readShort()
{
    unsigned short value = 0;
    *this >> value;
    return static_cast<short>(value);
}

const unsigned char* TQDataTransStream::readData(unsigned short& count)
{
    const unsigned char* bytes = takeCounted(count);
    if (!bytes)
        return nullptr;
    // Never null for a present field, even an empty one.
    auto copy = std::make_unique<unsigned char[]>(count > 0 ? count : 1);
    std::memcpy(copy.get(), bytes, count);
    m_handedOutData.push_back(std::move(copy));
    return m_handedOutData.back().get();
}

unsigned short TQDataTransStream::readCommand()
{
    if (m_data.size() < kCommandSize) {
        failRead();
        return 0;
    }
    // Sets the position instead of advancing it, so a second call rewinds to the first field. An
    // earlier failure mark stays, and reads after it still fail.
    m_readPos = kCommandSize;
    return TQWireBytes::getU16(m_data.data());
}

unsigned short TQDataTransStream::getCommand() const
{
    return m_data.size() < kCommandSize ? 0 : TQWireBytes::getU16(m_data.data());
}
