// Server message fields: exact bytes written, bounded reads, replay of stored records.
#include "TQDataTransStream.h"

#include "EngineLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::vector<unsigned char>;

// Drops the two command bytes that open contents(), leaving the fields alone. The stream must hold
// at least those two bytes, or begin() + 2 would pass the end. Both contents() calls must refer to
// one and the same vector, since iterators of two temporaries would not form a range.
Bytes body(const TQDataTransStream& stream)
{
    return Bytes(stream.contents().begin() + 2, stream.contents().end());
}

} // namespace

TEST(TQDataTransStream, InsertionsWriteLittleEndianFieldsOfTheirWidth)
{
    struct Case {
        const char* what;
        // Takes the stream by reference, so a case can call an operator or a named method, and
        // each case runs on a stream of its own.
        std::function<void(TQDataTransStream&)> insert;
        Bytes bytes;
    };
    // Negative values go out in two's complement: -2 as a short is 0xFFFE, so FE comes before FF.
    // Data and text carry a 16-bit count ahead of their bytes, while write() adds none. The count
    // is in bytes, not characters: the accented letter takes two in UTF-8, which makes the text
    // field 3 long.
    const Case cases[] = {
        {"unsigned 8", [](TQDataTransStream& s) { s << static_cast<unsigned char>(0xFE); }, {0xFE}},
        {"signed 8", [](TQDataTransStream& s) { s << static_cast<signed char>(-2); }, {0xFE}},
        {"unsigned 16", [](TQDataTransStream& s) { s << static_cast<unsigned short>(0x1234); }, {0x34, 0x12}},
        {"signed 16", [](TQDataTransStream& s) { s << static_cast<short>(-2); }, {0xFE, 0xFF}},
        {"int", [](TQDataTransStream& s) { s << 0x12345678; }, {0x78, 0x56, 0x34, 0x12}},
        {"negative int", [](TQDataTransStream& s) { s << -1; }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"unsigned 32", [](TQDataTransStream& s) { s << 0x80000001u; }, {0x01, 0x00, 0x00, 0x80}},
        {"data", [](TQDataTransStream& s) { s.writeData("xyz", 3); }, {0x03, 0x00, 'x', 'y', 'z'}},
        {"empty data", [](TQDataTransStream& s) { s.writeData("", 0); }, {0x00, 0x00}},
        {"raw", [](TQDataTransStream& s) { s.write("\x01\x02", 2); }, {0x01, 0x02}},
        {"text", [](TQDataTransStream& s) { s << TQString("h\xC3\xA9"); }, {0x03, 0x00, 'h', 0xC3, 0xA9}},
        {"empty text", [](TQDataTransStream& s) { s << TQString(); }, {0x00, 0x00}},
    };
    for (const Case& c : cases) {
        // The command is stored low byte first like the fields, so 0x03EC must appear as EC 03 at
        // the front of contents().
        TQDataTransStream stream(0x03EC);
        c.insert(stream);
        EXPECT_EQ(stream.getCommand(), 0x03EC) << c.what;
        EXPECT_EQ(stream.contents()[0], 0xEC) << c.what;
        EXPECT_EQ(stream.contents()[1], 0x03) << c.what;
        EXPECT_EQ(body(stream), c.bytes) << c.what;
        // m_length leaves out the command: for the "int" case it is 4 while contents() holds 6
        // bytes.
        EXPECT_EQ(stream.m_length, static_cast<int>(c.bytes.size())) << c.what << ": body bytes only";
    }
}

TEST(TQDataTransStream, AnOutgoingMessageReadsBackFromItsFirstField)
{
    TQDataTransStream stream(6001);
    // The bytes hold no field types, so the reads below must follow this order and these widths
    // exactly. One read of the wrong width would shift all that come after it.
    stream << static_cast<unsigned char>(7) << static_cast<unsigned short>(65535) << TQString("left") << -5
           << 4000000000u << TQString("right");
    // The count is passed explicitly because the data starts with a zero byte, where a string
    // length would stop at 0.
    stream.writeData("\x00\x01", 2);
    unsigned char mode = 0;
    unsigned short status = 0;
    stream >> mode >> status;
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(status, 65535);
    TQString* left = stream.readString();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(*left, "left");
    EXPECT_EQ(stream.readInt(), -5);
    // 4000000000 is above the largest 32-bit signed value, 2147483647, so this field has to be
    // read as unsigned to compare equal.
    unsigned int big = 0;
    stream >> big;
    EXPECT_EQ(big, 4000000000u);
    TQString right;
    stream >> right;
    EXPECT_EQ(right, "right");
    // Starts at a value the field does not hold, so the check for 2 proves that readData() set it.
    unsigned short count = 99;
    const unsigned char* data = stream.readData(count);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(data[0], 0x00);
    EXPECT_EQ(data[1], 0x01);
    EXPECT_EQ(stream.getRemainSize(), 0u);
    EXPECT_FALSE(stream.readFailed());
}

TEST(TQDataTransStream, ReadsPastTheBodyGiveZeroAndMarkTheStream)
{
    TQDataTransStream stream(1);
    stream << static_cast<unsigned char>(9) << static_cast<unsigned char>(8);
    // A field that does not fit is not built from the bytes there are: the result is 0, not a
    // value made of 9 and 8.
    EXPECT_EQ(stream.readInt(), 0) << "two bytes cannot make a 32-bit field";
    EXPECT_TRUE(stream.readFailed());
    // Preset to 1 so that the 0 must come from the read. The body still has the 9 unread, yet the
    // earlier failure keeps it from being handed out.
    unsigned char byte = 1;
    stream >> byte;
    EXPECT_EQ(byte, 0) << "after a failed read every later read fails";
    EXPECT_EQ(stream.readShort(), 0);
    unsigned short count = 5;
    EXPECT_EQ(stream.readData(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stream.readString(), nullptr);
    // Starts with text to show that a failed extraction empties its target instead of leaving the
    // old value in place.
    TQString text("kept?");
    stream >> text;
    EXPECT_TRUE(text.isEmpty());
}

TEST(TQDataTransStream, AFailedReadMarkedByAReaderStopsEveryLaterRead)
{
    TQDataTransStream stream(6004);
    stream << 7 << 8;
    EXPECT_EQ(stream.readInt(), 7);
    // Lets a reader that finds a field's value unacceptable stop the rest of the message. The 8 is
    // still in the body, but the remaining size drops from 4 to 0 and the next read gives 0.
    stream.failRead();
    EXPECT_TRUE(stream.readFailed());
    EXPECT_EQ(stream.getRemainSize(), 0u);
    EXPECT_EQ(stream.readInt(), 0) << "the field after the mark is no longer read";
}

TEST(TQDataTransStream, TextFieldCutOffByTheBodyIsAbsent)
{
    TQDataTransStream stream(1004);
    // Written by hand as a length of 6 with three bytes behind it, which a text insertion would
    // not produce.
    stream << static_cast<unsigned short>(6);
    stream.write("abc", 3);
    EXPECT_EQ(stream.readString(), nullptr);
    EXPECT_TRUE(stream.readFailed());
}

TEST(TQDataTransStream, HandedOutStringLivesAsLongAsItsHolderWants)
{
    // Made on the heap because release() below ends its life while the test goes on.
    auto* stream = new TQDataTransStream(1004);
    *stream << TQString("sender") << TQString("target");
    ASSERT_NE(stream->readString(), nullptr) << "freed with the stream";
    TQString* target = stream->readString();
    ASSERT_NE(target, nullptr);
    // The stream holds the strings it hands out, so a caller that needs one for longer must retain
    // it before the stream goes. The first string was not retained and must not be used after the
    // release.
    target->retain();
    stream->release();
    EXPECT_EQ(*target, "target");
    target->release();
}

TEST(TQDataTransStream, DataFieldIsPresentOnlyWhenItsCountFitsTheBody)
{
    struct Case {
        const char* what;
        Bytes body;
        bool present;
        unsigned short count;
    };
    // A null pointer means that the field is absent, not that it is empty: count 00 00 gives a
    // non-null pointer and 0 bytes. Count 0A 00 asks for 10 bytes where 3 follow, and a lone 01 is
    // half of a count, so both fail and set the count to 0.
    const Case cases[] = {
        {"empty field", {0x00, 0x00}, true, 0},
        {"whole field", {0x02, 0x00, 'o', 'k'}, true, 2},
        {"count overruns the body", {0x0A, 0x00, 'a', 'b', 'c'}, false, 0},
        {"half a count", {0x01}, false, 0},
        {"no field", {}, false, 0},
    };
    for (const Case& c : cases) {
        TQDataTransStream stream(1);
        stream.write(c.body.data(), static_cast<unsigned short>(c.body.size()));
        unsigned short count = 77;
        EXPECT_EQ(stream.readData(count) != nullptr, c.present) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(stream.readFailed(), !c.present) << c.what;
    }
}

TEST(TQDataTransStream, StoredRecordReplayedWithWriteReadsLikeTheMessage)
{
    TQDataTransStream original(6004);
    original << 3 << static_cast<unsigned short>(17);
    original.writeData("hp", 2);
    // The stored record includes the command: 2 bytes for it, 4 for the int, 2 for the short and 2
    // + 2 for the data, 12 in all.
    const Bytes stored = original.contents();

    TQDataTransStream replay;
    replay.write(stored.data(), static_cast<unsigned short>(stored.size()));
    // The replay starts without a command, so the record's first two bytes must be taken as one
    // before any field is read. After that m_length is 10, as in the original.
    EXPECT_EQ(replay.readCommand(), 6004);
    EXPECT_EQ(replay.m_length, original.m_length);
    EXPECT_EQ(replay.readInt(), 3);
    EXPECT_EQ(replay.readShort(), 17);
    unsigned short count = 0;
    const unsigned char* data = replay.readData(count);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), count), "hp");
    EXPECT_FALSE(replay.readFailed());
}

TEST(TQDataTransStream, ReadCommandOnAStreamWithoutOneFails)
{
    TQDataTransStream empty;
    // One byte is half a command, so the read fails and getCommand() stays 0.
    empty.write("\x05", 1);
    EXPECT_EQ(empty.readCommand(), 0);
    EXPECT_TRUE(empty.readFailed());
    EXPECT_EQ(empty.getCommand(), 0);
}

TEST(TQDataTransStream, CopyKeepsEverythingIncludingTheReadPosition)
{
    TQDataTransStream original(6005);
    original << 11 << 22;
    // Moves the read position to byte 4 of 8 before copying, so a copy that started over would
    // give 11 instead of 22.
    EXPECT_EQ(original.readInt(), 11);
    TQDataTransStream copy(original);
    EXPECT_EQ(copy.contents(), original.contents());
    EXPECT_EQ(copy.m_length, 8);
    // The copy is an object of its own with its own count of one holder.
    EXPECT_EQ(copy.retainCount(), 1u);
    EXPECT_EQ(copy.readInt(), 22);
    EXPECT_EQ(original.readInt(), 22) << "the copy reads on its own";
}

TEST(TQDataTransStream, TextTooLongForItsLengthIsRefusedWhole)
{
    EngineLog::clearRecent();
    TQDataTransStream stream(1004);
    // 65536 is one more than a 16-bit length can state. The refusal does not block later writes:
    // "next" still goes in with 2 length bytes and 4 characters, which gives the 6 below.
    stream << TQString(std::string(65536, 't')) << TQString("next");
    EXPECT_TRUE(stream.writeFailed());
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("message 1004: text field of 65536 bytes refused, longer than 65535"));
    EXPECT_EQ(stream.m_length, 6) << "the long text left nothing behind";
}

TEST(TQDataTransStream, DataFieldTooLongForItsCountIsRefusedWhole)
{
    EngineLog::clearRecent();
    TQDataTransStream stream(1505);
    stream << 1;
    const std::string tooLong(65536, 'x');
    EXPECT_FALSE(stream.writeData(tooLong.data(), tooLong.size()));
    EXPECT_TRUE(stream.writeFailed());
    EXPECT_EQ(stream.m_length, 4) << "nothing of the field is appended";
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("message 1505: data field of 65536 bytes refused, longer than 65535"));
    // The largest count two bytes can hold, so the limit itself is still accepted.
    const std::string longest(65535, 'y');
    TQDataTransStream fits(1505);
    EXPECT_TRUE(fits.writeData(longest.data(), longest.size()));
    EXPECT_FALSE(fits.writeFailed());
}
