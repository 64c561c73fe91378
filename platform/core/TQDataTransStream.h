// One message to or from the game server: a 16-bit command number and a body of typed fields.
#pragma once

#include "EngineObject.h"
#include "TQString.h"

#include <cstddef>
#include <memory>
#include <vector>

// The stream keeps the command and the body as they travel in a frame: the command's two bytes first,
// then the fields in the order written, integers little-endian. Reads are bounded by the body: a read
// past its end gives 0 (or null) and marks the stream, and every later read fails too.
class TQDataTransStream : public EngineObject {
public:
    // An empty stream, to be filled with `write` from a stored record (command and fields).
    TQDataTransStream();
    // An outgoing message; it reads back from its first field.
    explicit TQDataTransStream(unsigned short command);
    // A full copy: command, body, read position and failure marks. What readString and readData
    // handed out stays with the original.
    TQDataTransStream(const TQDataTransStream& other);
    TQDataTransStream& operator=(const TQDataTransStream&) = delete;
    ~TQDataTransStream() override;

    TQDataTransStream& operator<<(unsigned char value);
    TQDataTransStream& operator<<(signed char value);
    TQDataTransStream& operator<<(unsigned short value);
    TQDataTransStream& operator<<(short value);
    TQDataTransStream& operator<<(int value);
    TQDataTransStream& operator<<(unsigned int value);
    // A text field: its byte length as an unsigned 16-bit integer, then the UTF-8 bytes. A text longer
    // than 65535 bytes is refused like an over-long data field.
    TQDataTransStream& operator<<(const TQString& text);
    // A data field: a 16-bit byte count, then the bytes. More than 65535 bytes are refused with a log
    // line and mark the stream (see writeFailed); nothing is appended.
    bool writeData(const void* bytes, std::size_t count);
    // Raw bytes, appended as they are.
    void write(const void* bytes, unsigned short count);

    TQDataTransStream& operator>>(unsigned char& value);
    TQDataTransStream& operator>>(unsigned short& value);
    TQDataTransStream& operator>>(unsigned int& value);
    // An absent or cut-off text field gives "".
    TQDataTransStream& operator>>(TQString& text);
    int readInt();
    short readShort();
    // The next text field, or null when the body holds no complete one. The string belongs to the
    // stream and lives as long as it does (a caller may retain it to keep it longer).
    TQString* readString();
    // The next data field's bytes, or null when the body holds no complete field; `count` gets the
    // byte count (0 on failure). The bytes belong to the stream and live as long as it does.
    const unsigned char* readData(unsigned short& count);
    // Reads the command from the start of the stream and goes on after it.
    unsigned short readCommand();
    // Marks the stream as a read past the body does, for a reader that finds a field the body cannot
    // hold (a count larger than the bytes left could make): every later read fails too.
    void failRead();

    // The command in the stream's first two bytes, without moving; 0 when there are none.
    unsigned short getCommand() const;
    // Command and body, exactly as they follow the length field of a frame.
    const std::vector<unsigned char>& contents() const { return m_data; }
    std::size_t getRemainSize() const { return m_data.size() - m_readPos; }
    bool readFailed() const { return m_readFailed; }
    // A field was refused as too long: the message is incomplete and is never sent.
    bool writeFailed() const { return m_writeFailed; }

    // The number of body bytes written so far (the command not counted).
    int m_length = 0;

private:
    static constexpr std::size_t kCommandSize = 2;

    void appendBytes(const void* bytes, std::size_t count);
    void updateLength();
    bool refuseOverlong(const char* what, std::size_t count);
    // A 16-bit count and that many bytes; null (count 0, the stream marked) when they do not fit.
    const unsigned char* takeCounted(unsigned short& count);
    // The next text field's bytes, or false (and the stream marked) when there is none.
    bool takeText(std::string& text);
    // The next `count` bytes, or null (and the stream marked) when fewer remain.
    const unsigned char* take(std::size_t count);

    std::vector<unsigned char> m_data;
    std::size_t m_readPos = 0;
    bool m_readFailed = false;
    bool m_writeFailed = false;
    std::vector<std::unique_ptr<unsigned char[]>> m_handedOutData;
    std::vector<TQString*> m_handedOutStrings;
};
