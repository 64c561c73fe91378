// The byte streams: round trips, their byte layout, bounded reads, lines and atomic saves.
#include "EngineLog.h"
#include "TQInputStream.h"
#include "TQOutputStream.h"
#include "TQString.h"
#include "FileSizeLimit.h"
#include "PoolDrainingTest.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
// Fields are written to an output stream and then checked either as raw bytes or by reading them
// back in the same order, since the stream carries no field types. Further tests feed hand-made
// bytes to the input stream to pin down what short, empty or over-long data gives. The last ones
// save to real files and look at the content, the permissions and what else is left in the folder.
std::string bytesOf(const TQOutputStream& out)
{
    // The length is passed because fields contain zero bytes: writeInt(1) gives 01 00 00 00, which
    // would end after one byte as a C string.
    return std::string(reinterpret_cast<const char*>(out.getData()), out.getLength());
}

TQInputStream inputOf(const std::string& bytes) { return TQInputStream(bytes.data(), bytes.size()); }
} // namespace

using Streams = PoolDrainingTest;

TEST_F(Streams, EveryWidthTextAndBlobRoundTrips)
{
    // This is the longest text whose length still fits the two-byte count.
    const std::string big(65535, 'x');
    // The explicit length keeps the leading zero byte, at which the literal alone would end.
    const std::string blob("\0\1\2\xff", 4);
    TQOutputStream out;
    out.writeInt(INT_MIN);
    out.writeInt(-1);
    out.writeInt(INT_MAX);
    out.writeShort(-32768);
    out.writeShort(32767);
    out.writeUShort(65535);
    out.writeByte(0);
    out.writeByte(255);
    EXPECT_TRUE(out.writeString(TQString("h\xc3\xa9llo")));
    EXPECT_TRUE(out.writeString(""));
    EXPECT_TRUE(out.writeString(big.c_str()));
    EXPECT_TRUE(out.writeBlob(blob.data(), 4));
    // Raw bytes carry no count, so the reader has to know that there are three.
    out.write("raw", 3);

    TQInputStream in(out.getData(), out.getLength());
    EXPECT_EQ(in.readInt(), INT_MIN);
    EXPECT_EQ(in.readInt(), -1);
    EXPECT_EQ(in.readInt(), INT_MAX);
    EXPECT_EQ(in.readShort(), -32768);
    EXPECT_EQ(in.readShort(), 32767);
    EXPECT_EQ(in.readUShort(), 65535);
    EXPECT_EQ(in.readByte(), 0);
    EXPECT_EQ(in.readByte(), 255);
    TQString* text = in.readString();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toStdString(), "h\xc3\xa9llo");
    // The old content shows that reading an empty text clears the target and still counts as
    // success, unlike a failed read.
    TQString empty("not yet");
    EXPECT_TRUE(in.readString(empty));
    EXPECT_TRUE(empty.isEmpty());
    TQString large;
    EXPECT_TRUE(in.readString(large));
    EXPECT_EQ(large.toStdString(), big);
    unsigned short count = 0;
    const unsigned char* bytes = in.readBlob(&count);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), count), blob);
    char raw[3];
    EXPECT_EQ(in.readData(raw, 3), 3u);
    EXPECT_EQ(std::string(raw, 3), "raw");
    // Nothing left over and no failure together show that each read took exactly what its write
    // produced.
    EXPECT_EQ(in.getRemainSize(), 0u);
    EXPECT_FALSE(in.hasFailed());
}

TEST_F(Streams, IntegersAreLittleEndianAndTextsCountTheirBytes)
{
    TQOutputStream out;
    out.writeInt(0x12345678);
    out.writeShort(0x0102);
    out.writeString("ab");
    // The ten bytes are four for the int, two for the short, two for the text's count of 2, then
    // the letters. The literal is split before "ab" because both letters are hex digits and would
    // be taken into the \x00 escape.
    EXPECT_EQ(bytesOf(out), std::string("\x78\x56\x34\x12\x02\x01\x02\x00" "ab", 10));
}

TEST_F(Streams, FieldsTooLongForTheirCountAreRefusedWhole)
{
    const std::string tooLong(65536, 'y');
    TQOutputStream out;
    out.writeByte(7);
    EXPECT_FALSE(out.writeString(tooLong.c_str()));
    EXPECT_FALSE(out.writeBlob(tooLong.data(), 65536));
    // Only the earlier byte is there: a refused field leaves not even its count behind. In two
    // bytes a count of 65536 would wrap to 0, and a reader would then take the text for new
    // fields.
    EXPECT_EQ(bytesOf(out), "\x07");
    EXPECT_THAT(EngineLog::recentLines(),
                ::testing::Contains("TQOutputStream: refused a field of 65536 bytes (at most 65535)"));
}

TEST_F(Streams, ReadsPastTheEndGiveNothingAndAreRemembered)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::function<bool(TQInputStream&)> readGivesNothing;
    };
    // Counts are low byte first, so "\5\0ab" promises five bytes and has two, and "\xff\xff"
    // promises 65535 and has three. Entries containing a zero byte need their length spelled out.
    const Case cases[] = {
        {"int from 3 bytes", "\1\2\3", [](TQInputStream& s) { return s.readInt() == 0; }},
        {"short from 1 byte", "\1", [](TQInputStream& s) { return s.readShort() == 0; }},
        {"byte from none", "", [](TQInputStream& s) { return s.readByte() == 0; }},
        {"text cut short", std::string("\5\0ab", 4), [](TQInputStream& s) { return s.readString() == nullptr; }},
        {"text without its count", "\5", [](TQInputStream& s) { return s.readString() == nullptr; }},
        {"text into a held string", std::string("\3\0a", 3),
         [](TQInputStream& s) {
             // The held text starts non-empty to show that a failed read clears it and does not
             // leave the old value.
             TQString held("old");
             return !s.readString(held) && held.isEmpty();
         }},
        {"blob cut short", std::string("\xff\xff" "abc", 5),
         [](TQInputStream& s) {
             // Starting from 9 shows that the count is set to 0 on failure, so a caller looping
             // over it reads nothing.
             unsigned short count = 9;
             return s.readBlob(&count) == nullptr && count == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQInputStream in = inputOf(c.bytes);
        EXPECT_TRUE(c.readGivesNothing(in));
        EXPECT_TRUE(in.hasFailed());
        EXPECT_EQ(in.getRemainSize(), c.bytes.size()); // a failed read consumes nothing
    }
}

TEST_F(Streams, ReadDataNeverCopiesMoreThanRemains)
{
    TQInputStream in = inputOf("abcd");
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    // Unlike the fixed-width reads, readData hands over what there is: 4 of the 10 bytes asked for
    // are copied and consumed, yet the stream is still marked as failed.
    EXPECT_EQ(in.readData(buffer, 10), 4u);
    EXPECT_EQ(std::string(buffer, 10), "abcd######");
    EXPECT_TRUE(in.hasFailed());
    EXPECT_EQ(in.getRemainSize(), 0u);
}

TEST_F(Streams, AnEmptyOrNullBufferGivesAnEmptyStream)
{
    // With a null buffer the stated size of 100 must be ignored, or the first read would follow
    // the null pointer.
    TQInputStream in(nullptr, 100);
    EXPECT_EQ(in.getRemainSize(), 0u);
    char line[4];
    EXPECT_FALSE(in.readLine(line, 3));
}

TEST_F(Streams, ReadLineSplitsKeepsAndBoundsLines)
{
    struct Case {
        const char* name;
        std::string bytes;
        // The limit counts characters without the closing zero, so the buffer needs one byte more.
        unsigned int max;
        std::vector<std::string> lines;
    };
    // With a limit of 3, "abcdefg" gives "abc" and the rest is dropped up to the feed, so the next
    // line is "hi". A limit of 0 still steps over one line per call, which is why "abc\nd" gives
    // two empty lines and the loop ends.
    const Case cases[] = {
        {"last line without a feed", "one\ntwo", 10, {"one", "two"}},
        {"final feed adds no line", "one\n", 10, {"one"}},
        {"carriage returns stay", "a\r\nb\r\n", 10, {"a\r", "b\r"}},
        {"byte-order marks stay", "\xEF\xBB\xBFx\n\xEF\xBB\xBFy", 10, {"\xEF\xBB\xBFx", "\xEF\xBB\xBFy"}},
        {"empty lines", "\n\nz", 10, {"", "", "z"}},
        {"no bytes no lines", "", 10, {}},
        {"over-long line loses its rest", "abcdefg\nhi\nlonger", 3, {"abc", "hi", "lon"}},
        {"line of exactly the limit", "abc\nd", 3, {"abc", "d"}},
        {"zero limit", "abc\nd", 0, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQInputStream in = inputOf(c.bytes);
        // Exactly max + 1 bytes, so the sanitizer catches any write past them.
        std::vector<char> buffer(c.max + 1, '#');
        std::vector<std::string> lines;
        while (in.readLine(buffer.data(), c.max))
            lines.emplace_back(buffer.data());
        EXPECT_EQ(lines, c.lines);
        // The last call, which returns false, must also leave an empty text; in the case without
        // bytes it is the only call that could replace the '#'.
        EXPECT_EQ(buffer[0], 0);
        // Running out of lines is the normal end of the loop and must not count as a failed read.
        EXPECT_FALSE(in.hasFailed());
    }
}

TEST_F(Streams, StreamWithFileReadsTheWholeFileOrGivesNull)
{
    TempDir dir;
    std::string path = dir.write("versionCode", std::string("\x2a\0\0\0", 4));
    TQInputStream* in = TQInputStream::streamWithFile(path.c_str());
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->readInt(), 42);
    EXPECT_EQ(TQInputStream::streamWithFile(dir.file("missing").c_str()), nullptr);
    // A folder can be opened on some systems but holds no bytes to read, so it must give null like
    // a missing file.
    EXPECT_EQ(TQInputStream::streamWithFile(dir.path().c_str()), nullptr);
    EXPECT_EQ(TQInputStream::streamWithFile(nullptr), nullptr);
}

TEST_F(Streams, SaveToFileReplacesTheFileAndLeavesNothingElse)
{
    TempDir dir;
    // The old text is 26 bytes and the new content 12: two for the count, nine for the name and
    // one for the last byte. Writing over the start without replacing the file would leave an old
    // tail.
    std::string path = dir.write("UnZipInfo", "old content that is longer");
    TQOutputStream* out = TQOutputStream::stream();
    ASSERT_NE(out, nullptr);
    out->writeString("res_2.zip");
    out->writeByte(1);
    ASSERT_TRUE(out->saveToFile(path.c_str()));
    EXPECT_EQ(readWholeFile(path), bytesOf(*out));
    // The folder holds the target alone, so no helper file from the save stays behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"UnZipInfo"});

    TQInputStream* in = TQInputStream::streamWithFile(path.c_str());
    ASSERT_NE(in, nullptr);
    TQString name;
    EXPECT_TRUE(in->readString(name));
    EXPECT_EQ(name.toStdString(), "res_2.zip");
    EXPECT_EQ(in->readByte(), 1);
}

TEST_F(Streams, APrivateSaveIsForItsOwnerAloneAndAnOrdinaryOneForEveryoneToRead)
{
    TempDir dir;
    // The file exists before the private save, so its earlier permissions must not carry over to
    // the new content.
    const std::string path = dir.write("pay_7-1", "old");
    TQOutputStream out;
    out.writeString("receipt");
    ASSERT_TRUE(out.saveToPrivateFile(path.c_str()));
    EXPECT_EQ(readWholeFile(path), bytesOf(out));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask removes the file-type bits that stat puts into the same field.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(out.saveToFile(path.c_str()));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mode follows the kind of the latest save, not the file being replaced: an ordinary save
    // opens a private file to readers again.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pay_7-1"});
}

TEST_F(Streams, AFailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string old = "0123456789";
    std::string path = dir.write("pay_7", old);
    TQOutputStream out;
    const std::string payload(4096, 'p');
    out.write(payload.data(), payload.size());

    bool saved_ok;
    {
        // With at most 100 bytes allowed, the 4096-byte payload cannot be written in full. The
        // block ends the limit before the results are checked, so the outcome is carried out in
        // saved_ok.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        saved_ok = out.saveToFile(path.c_str());
    }

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(readWholeFile(path), old);
    // The unfinished new content must be removed too, not just kept away from the old file.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pay_7"});
}

TEST_F(Streams, SavingIntoAMissingFolderFails)
{
    TempDir dir;
    TQOutputStream out;
    out.writeInt(1);
    // Saving does not create missing parents; the folder has to be there first.
    EXPECT_FALSE(out.saveToFile(dir.file("no/such/folder/file").c_str()));
    EXPECT_FALSE(out.saveToFile(nullptr));
}
