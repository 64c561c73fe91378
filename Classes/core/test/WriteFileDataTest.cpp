// The block writer of files: order, block sizes, empty writes and failures.
#include "Global.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string pattern(unsigned int length, char seed)
{
    std::string bytes(length, '\0');
    for (unsigned int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(seed + i % 251);
    return bytes;
}
} // namespace

TEST(WriteFileDataTest, AppendsEveryLengthWholeAndInOrder)
{
    // Below a block, exactly one, blocks and a rest, and a binary zero inside.
    TempDir dir;
    const std::string path = dir.file("data.bin");
    std::string expected;
    for (unsigned int length : {1u, 1023u, 1024u, 2500u, 4096u}) {
        std::string bytes = pattern(length, static_cast<char>(length));
        ASSERT_TRUE(writeFileData(path.c_str(), bytes.data(), length)) << length;
        expected += bytes;
        EXPECT_EQ(readWholeFile(path), expected) << length;
    }
}

TEST(WriteFileDataTest, AZeroLengthWritesNothingAndAnswersTrue)
{
    TempDir dir;
    const std::string path = dir.write("data.bin", "kept");
    EXPECT_TRUE(writeFileData(path.c_str(), "ignored", 0));
    EXPECT_TRUE(writeFileData(path.c_str(), nullptr, 0));
    EXPECT_EQ(readWholeFile(path), "kept");
}

TEST(WriteFileDataTest, AFileThatCannotBeOpenedAnswersFalse)
{
    TempDir dir;
    EXPECT_FALSE(writeFileData(dir.file("no/such/folder/data.bin").c_str(), "x", 1));
    EXPECT_FALSE(writeFileData(dir.path().c_str(), "x", 1));
    EXPECT_FALSE(writeFileData(nullptr, "x", 1));
}

TEST(WriteFileDataTest, AShortWriteAnswersFalse)
{
    // /dev/full takes the open and refuses every byte: small writes fail only when stdio flushes at
    // the close, large ones at once.
    std::string bytes = pattern(70000, 'a');
    for (unsigned int length : {10u, 2500u, 70000u}) {
        EXPECT_FALSE(writeFileData("/dev/full", bytes.data(), length)) << length;
    }
}

TEST(WriteFileDataTest, WriteDataLeavesTheFileOpenAndReportsAShortWrite)
{
    TempDir dir;
    const std::string path = dir.file("data.bin");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string bytes = pattern(2500, 'b');
    EXPECT_TRUE(writeData(file, bytes.data(), 2500));
    EXPECT_TRUE(writeData(file, "tail", 4));
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(readWholeFile(path), bytes + "tail");

    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_FALSE(writeData(full, bytes.data(), 2500));
    EXPECT_FALSE(writeData(full, "x", 1));
    std::fclose(full);
    EXPECT_FALSE(writeData(nullptr, "x", 1));
}
