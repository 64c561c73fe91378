// Cuts the bytes of the server link into frames: a 16-bit length counting the whole frame, then command and body.
#pragma once

#include <cstddef>
#include <vector>

class TQFrameReader {
public:
    // The length field and the command number: the shortest frame there is.
    static constexpr std::size_t kHeaderSize = 4;
    static constexpr std::size_t kMaxFrameSize = 0xFFFF;

    enum class Result { Frame, NeedMore, Fault };

    void append(const unsigned char* bytes, std::size_t count);
    // Moves the next complete frame's command and body (the length field left off) into `frame`.
    // A length below the header size is a fault; the reader then stays faulted, since nothing after
    // a broken length can be trusted to start a frame.
    Result next(std::vector<unsigned char>& frame);
    // The length the fault was found on (valid after Result::Fault).
    unsigned int faultLength() const { return m_faultLength; }
    std::size_t bufferedSize() const { return m_buffer.size() - m_start; }

private:
    std::vector<unsigned char> m_buffer;
    std::size_t m_start = 0;
    bool m_faulted = false;
    unsigned int m_faultLength = 0;
};
