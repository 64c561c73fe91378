// Files replaced through a side file: what a commit, a failure or a kill leaves behind.
#include "FileSizeLimit.h"
#include "TQSideFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

bool writeThrough(const std::string& target, const std::string& side, const std::string& bytes)
{
    TQSideFile file;
    return file.open(target, side) && file.append(bytesOf(bytes), bytes.size()) && file.commit();
}
} // namespace

TEST(TQSideFile, ACommitReplacesTheTargetAndLeavesNoSideFile)
{
    TempDir dir;
    const std::string target = dir.write("list.xml", "an old, longer content");
    const std::string side = target + ".part";
    TQSideFile file;
    ASSERT_TRUE(file.open(target, side));
    ASSERT_TRUE(file.append(bytesOf("new\0"), 4));
    ASSERT_TRUE(file.append(bytesOf("bytes"), 5));
    // Until the commit the target keeps its old bytes.
    EXPECT_EQ(readWholeFile(target), "an old, longer content");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readWholeFile(target), std::string("new\0bytes", 9));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xml"});
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // A side file left by an earlier, killed run is truncated, not appended to.
    dir.write("list.xml.part", "left over from a killed run, much longer than the bytes");
    ASSERT_TRUE(writeThrough(target, side, "ab"));
    EXPECT_EQ(readWholeFile(target), "ab");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list.xml"});
}

TEST(TQSideFile, WhatIsNotCommittedLeavesTheTargetAlone)
{
    TempDir dir;
    const std::string target = dir.write("res_1.zip", "old");
    {
        TQSideFile dropped;
        ASSERT_TRUE(dropped.open(target, target + ".part"));
        ASSERT_TRUE(dropped.append(bytesOf("half"), 4));
    }
    TQSideFile abandoned;
    ASSERT_TRUE(abandoned.openUnique(target));
    ASSERT_TRUE(abandoned.append(bytesOf("half"), 4));
    abandoned.abandon();
    EXPECT_FALSE(abandoned.commit());
    EXPECT_EQ(readWholeFile(target), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"res_1.zip"});

    // Missing folders and names.
    const std::string lost = dir.file("no/such/folder/a.zip");
    EXPECT_FALSE(writeThrough(lost, lost + ".part", "x"));
    EXPECT_FALSE(writeThrough("", dir.file("side"), "x"));
    EXPECT_FALSE(writeThrough(dir.file("a"), "", "x"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"res_1.zip"});
}

TEST(TQSideFile, AWriteThatFailsPartWayIsReportedAndRemoved)
{
    TempDir dir;
    const std::string target = dir.write("pay_7", "0123456789");
    const std::string payload(4096, 'p');
    bool opened;
    bool appended;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        TQSideFile file;
        opened = file.open(target, target + ".part");
        appended = file.append(bytesOf(payload), payload.size());
    }
    EXPECT_TRUE(opened);
    EXPECT_FALSE(appended);
    EXPECT_EQ(readWholeFile(target), "0123456789");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"pay_7"});
}

// A process killed at any moment of a replacement leaves the target holding one whole version, old or new.
TEST(TQSideFile, AKillAtAnyMomentLeavesOneWholeVersion)
{
    TempDir dir;
    const size_t size = 4u << 20;
    const std::string target = dir.write("res_1.zip", std::string(size, 'a'));
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes versions b, c, ... in pieces, as a download does, until killed.
            std::vector<unsigned char> piece(64 * 1024);
            for (unsigned char version = 'b';; version = version == 'z' ? 'b' : version + 1) {
                std::fill(piece.begin(), piece.end(), version);
                TQSideFile file;
                bool written = file.open(target, target + ".part");
                for (size_t done = 0; written && done < size; done += piece.size())
                    written = file.append(piece.data(), piece.size());
                if (written)
                    file.commit();
            }
        }
        // The kills land at different points of the writes, the flush and the rename.
        usleep(2000 + 3000 * round);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string content = readWholeFile(target);
        ASSERT_EQ(content.size(), size) << "round " << round;
        EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos) << "round " << round;
    }
}
