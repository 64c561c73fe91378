// Fuzz target: bytes from the game server, cut into frames by TQFrameReader in pieces of varying size, each
// frame read field by field as the TQDataTransStream the message centre hands to a handler.
#include "FuzzQuietLog.h"
#include "TQDataTransStream.h"
#include "TQFrameReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// A few frames of the largest size: enough for every path, small enough for fast runs.
constexpr std::size_t kMaxInput = 256 * 1024;
constexpr int kMaxReads = 64;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

// One read of the kind the plan names; answers what it read, folded into a number, so two streams that
// read alike can be compared.
unsigned int readOne(TQDataTransStream& message, unsigned int kind)
{
    switch (kind) {
    case 0: {
        unsigned char value = 0;
        message >> value;
        return value;
    }
    case 1: {
        unsigned short value = 0;
        message >> value;
        return value;
    }
    case 2: {
        unsigned int value = 0;
        message >> value;
        return value;
    }
    case 3:
        return static_cast<unsigned int>(message.readInt());
    case 4:
        return static_cast<unsigned short>(message.readShort());
    case 5: {
        TQString text;
        message >> text;
        return text.length();
    }
    case 6: {
        TQString* text = message.readString();
        require(text || message.readFailed());
        return text ? text->length() + 1 : 0;
    }
    default: {
        unsigned short count = 0;
        const unsigned char* bytes = message.readData(count);
        require(bytes || (count == 0 && message.readFailed()));
        unsigned int sum = count;
        for (unsigned short i = 0; bytes && i < count; ++i)
            sum += bytes[i];
        return sum;
    }
    }
}

// A handler reads a fixed sequence of fields for its command; here the command's bits choose the sequence.
std::vector<unsigned int> readFields(TQDataTransStream& message)
{
    std::vector<unsigned int> read;
    const unsigned int plan = message.getCommand();
    for (int i = 0; i < kMaxReads; ++i) {
        const bool failedBefore = message.readFailed();
        read.push_back(readOne(message, (plan >> ((i % 5) * 3)) & 7));
        require(message.getRemainSize() <= message.contents().size());
        // Once a read failed, every later one fails too and gives nothing.
        require(!failedBefore || (message.readFailed() && read.back() == 0));
    }
    return read;
}

void deliver(const std::vector<unsigned char>& frame)
{
    // As the message centre builds the stream of a received frame.
    auto* message = new TQDataTransStream();
    message->write(frame.data(), static_cast<unsigned short>(frame.size()));
    message->readCommand();
    require(message->contents() == frame);
    TQDataTransStream copy(*message);
    const std::vector<unsigned int> read = readFields(*message);
    require(readFields(copy) == read);
    message->release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size == 0 || size > kMaxInput)
        return 0;
    // The first byte is the size of the pieces the bytes arrive in (0: all at once).
    const std::size_t piece = data[0] == 0 ? size : data[0];
    TQFrameReader reader;
    std::vector<unsigned char> frame;
    std::size_t appended = 0, framed = 0;
    bool faulted = false;
    for (std::size_t at = 1; at < size && !faulted; at += piece) {
        const std::size_t count = std::min(piece, size - at);
        reader.append(data + at, count);
        appended += count;
        TQFrameReader::Result cut;
        while ((cut = reader.next(frame)) == TQFrameReader::Result::Frame) {
            require(frame.size() >= TQFrameReader::kHeaderSize - 2 && frame.size() <= TQFrameReader::kMaxFrameSize - 2);
            framed += frame.size() + 2;
            deliver(frame);
        }
        faulted = cut == TQFrameReader::Result::Fault;
        require(faulted ? reader.faultLength() < TQFrameReader::kHeaderSize : framed + reader.bufferedSize() == appended);
    }
    return 0;
}
