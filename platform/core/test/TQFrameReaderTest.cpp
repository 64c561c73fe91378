// Cutting the link's byte stream into frames, however the bytes arrive.
#include "TQFrameReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<unsigned char>;

// Two frames back to back: command 1004 with body "ab", and command 6001 with an empty body.
const Bytes kTwoFrames = {0x06, 0x00, 0xEC, 0x03, 'a', 'b', 0x04, 0x00, 0x71, 0x17};

// Feeds the stream piece by piece and takes out all frames that are ready after each piece, since
// one piece may complete several. The last result is the one that ended the final inner loop,
// NeedMore or Fault. It stays NeedMore for an empty stream.
std::vector<Bytes> cutInChunks(const Bytes& stream, std::size_t chunk, TQFrameReader::Result* last = nullptr)
{
    TQFrameReader reader;
    std::vector<Bytes> frames;
    Bytes frame;
    TQFrameReader::Result result = TQFrameReader::Result::NeedMore;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        // The last piece may be shorter: 10 bytes in chunks of 4 arrive as 4, 4 and 2.
        reader.append(stream.data() + at, std::min(chunk, stream.size() - at));
        while ((result = reader.next(frame)) == TQFrameReader::Result::Frame)
            frames.push_back(frame);
    }
    if (last)
        *last = result;
    return frames;
}

} // namespace

TEST(TQFrameReader, GivesTheSameFramesForEveryWayTheBytesAreSplit)
{
    // Frames come out without their length field. The length counts itself, so 06 00 covers 2
    // length bytes, 2 command bytes and the body "ab".
    const std::vector<Bytes> expected = {{0xEC, 0x03, 'a', 'b'}, {0x71, 0x17}};
    for (std::size_t chunk = 1; chunk <= kTwoFrames.size(); ++chunk) {
        TQFrameReader::Result last;
        EXPECT_EQ(cutInChunks(kTwoFrames, chunk, &last), expected) << "chunks of " << chunk;
        EXPECT_EQ(last, TQFrameReader::Result::NeedMore);
    }
}

TEST(TQFrameReader, KeepsAnIncompleteFrameUntilItsLastByte)
{
    TQFrameReader reader;
    Bytes frame;
    // One byte short of the first frame's six.
    reader.append(kTwoFrames.data(), 5);
    EXPECT_EQ(reader.next(frame), TQFrameReader::Result::NeedMore);
    EXPECT_EQ(reader.bufferedSize(), 5u);
    reader.append(kTwoFrames.data() + 5, 1);
    EXPECT_EQ(reader.next(frame), TQFrameReader::Result::Frame);
    EXPECT_EQ(reader.bufferedSize(), 0u);
}

TEST(TQFrameReader, LengthShorterThanTheHeaderIsAFaultThatStays)
{
    // Length and command alone take 4 bytes, so no smaller length can be true. A well-formed frame
    // follows the bad length to show that the reader does not search for a new start.
    for (unsigned char length : {0, 1, 2, 3}) {
        Bytes stream = kTwoFrames;
        stream.insert(stream.end(), {length, 0x00, 0xEC, 0x03, 0x06, 0x00, 0xEC, 0x03, 'a', 'b'});
        TQFrameReader::Result last;
        const std::vector<Bytes> frames = cutInChunks(stream, stream.size(), &last);
        EXPECT_EQ(frames.size(), 2u) << "the frames before the fault still come out";
        EXPECT_EQ(last, TQFrameReader::Result::Fault) << "length " << int(length);
    }
    TQFrameReader reader;
    Bytes frame;
    const Bytes broken = {0x03, 0x00, 0x00};
    reader.append(broken.data(), broken.size());
    EXPECT_EQ(reader.next(frame), TQFrameReader::Result::Fault);
    EXPECT_EQ(reader.faultLength(), 3u);
    // Good bytes do not clear the fault, because the frame borders are lost once a length is
    // wrong.
    reader.append(kTwoFrames.data(), kTwoFrames.size());
    EXPECT_EQ(reader.next(frame), TQFrameReader::Result::Fault);
}

TEST(TQFrameReader, CutsTheLongestFrameThereIs)
{
    // The length field holds 65535, the most it can state, so the whole stream is resized to that.
    // Without the 2 length bytes, 65533 or 0xFFFD come out.
    Bytes stream = {0xFF, 0xFF, 0x01, 0x00};
    stream.resize(0xFFFF, 0x5A);
    TQFrameReader::Result last;
    const std::vector<Bytes> frames = cutInChunks(stream, 4096, &last);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 0xFFFDu);
    EXPECT_EQ(frames[0].back(), 0x5A);
}
