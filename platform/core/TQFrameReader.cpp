// Incremental frame cutting for the server link.
#include "TQFrameReader.h"

#include "TQWireBytes.h"

void TQFrameReader::append(const unsigned char* bytes, std::size_t count)
{
    // Consumed frames are dropped here in one move rather than once per frame.
    if (m_start > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
}

TQFrameReader::Result TQFrameReader::next(std::vector<unsigned char>& frame)
{
    if (m_faulted)
        return Result::Fault;
    if (bufferedSize() < 2)
        return Result::NeedMore;
    const unsigned char* start = m_buffer.data() + m_start;
    const std::size_t length = TQWireBytes::getU16(start);
    if (length < kHeaderSize) {
        m_faulted = true;
        m_faultLength = static_cast<unsigned int>(length);
        return Result::Fault;
    }
    if (bufferedSize() < length)
        return Result::NeedMore;
    frame.assign(start + 2, start + length);
    m_start += length;
    return Result::Frame;
}
