// A byte stream written in memory and saved whole: integers, texts and blobs in the stream form.
#pragma once

#include "EngineObject.h"

#include <string>
#include <vector>

class TQString;

// Integers little-endian of the width the operation names; a text or blob is an unsigned 16-bit
// byte count and then the bytes. A text or blob longer than 65535 bytes is refused with a log line
// and writes nothing, never truncated.
class TQOutputStream : public EngineObject {
public:
    TQOutputStream() = default;
    // A new autoreleased empty stream.
    static TQOutputStream* stream();

    void writeInt(int value);
    void writeShort(short value);
    void writeUShort(unsigned short value);
    void writeByte(unsigned char value);
    bool writeString(const TQString& text);
    bool writeString(const char* text);
    bool writeBlob(const void* bytes, unsigned int count);
    // Raw bytes without a count.
    void write(const void* bytes, unsigned int count);

    const unsigned char* getData() const { return m_bytes.data(); }
    unsigned int getLength() const { return static_cast<unsigned int>(m_bytes.size()); }

    // Writes the bytes to a temporary file beside the target, flushes it to the disk and renames it
    // over the target, so the target is either the old file or the new one, never a part. On a
    // failure the old file stays as it was and nothing is left behind.
    bool saveToFile(const char* fullPath) const;
    // The same for a file that holds secrets: it is readable and writable by its owner alone.
    bool saveToPrivateFile(const char* fullPath) const;

private:
    bool save(const char* fullPath, unsigned int mode) const;

    std::vector<unsigned char> m_bytes;
};
