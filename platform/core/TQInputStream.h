// A byte stream read from its own copy of a buffer or a file, or from bytes it takes over: lines, integers,
// texts and blobs.
#pragma once

#include "EngineObject.h"

#include <cstddef>
#include <vector>

class TQString;

// Integers are little-endian; a text or blob is an unsigned 16-bit byte count and then the bytes,
// as TQOutputStream writes them. Every read is bounded: a read past the end gives 0, an empty text
// or null, consumes nothing, and the stream remembers the failure (hasFailed).
class TQInputStream : public EngineObject {
public:
    // Keeps its own copy of the bytes; a null buffer gives an empty stream.
    TQInputStream(const void* buffer, unsigned int count);
    // Takes the bytes over without copying them.
    explicit TQInputStream(std::vector<unsigned char>&& bytes) : m_bytes(std::move(bytes)) {}

    // An autoreleased stream over the whole file, or null when it cannot be read.
    static TQInputStream* streamWithFile(const char* fullPath);

    // The next line without its line feed, at most max bytes, NUL-terminated: the buffer must hold
    // max + 1 bytes. The rest of a longer line is dropped. Carriage returns and byte-order marks
    // stay. A last line without a line feed is returned. False, with an empty buffer, at the end.
    bool readLine(char* buffer, unsigned int max);

    int readInt();
    short readShort();
    unsigned short readUShort();
    unsigned char readByte();
    // The next text as a new autoreleased string, or null when none is left whole.
    TQString* readString();
    // The same into a string the caller holds; false (and the string emptied) when none is left.
    bool readString(TQString& text);
    // The next blob's bytes inside the stream's own copy, valid while the stream lives, with their
    // count; null (count 0) when none is left whole.
    const unsigned char* readBlob(unsigned short* count);
    // Copies the next n bytes; when fewer remain, copies those, marks the failure and answers
    // how many it copied.
    unsigned int readData(void* buffer, unsigned int n);

    unsigned int getRemainSize() const { return static_cast<unsigned int>(m_bytes.size() - m_position); }
    bool hasFailed() const { return m_failed; }

private:
    // The next count bytes, or null (and the failure remembered) when fewer remain.
    const unsigned char* take(size_t count);

    std::vector<unsigned char> m_bytes;
    size_t m_position = 0;
    bool m_failed = false;
};
