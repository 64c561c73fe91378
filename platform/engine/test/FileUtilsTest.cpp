// Whole-file reads and the resolver's roots.
#include "FileUtils.h"
#include "TempDir.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Gives each test its own roots and reads through the shared FileUtils. The tests write files into
// the roots and compare what comes back, with refused reads showing up as text too.
struct Roots : ::testing::Test {
    std::string read(const std::string& name, unsigned long* size)
    {
        // The caller owns the returned buffer, and the unique_ptr frees it with delete[]. The
        // string is built from the reported size, so no closing zero is needed, and "<null>" keeps
        // a failed read apart from an empty file.
        std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(name.c_str(), "rb", size));
        return data ? std::string(reinterpret_cast<char*>(data.get()), *size) : std::string("<null>");
    }
    TempResourceRoots roots;
};
} // namespace

TEST_F(Roots, MissingFileGivesNullAndSizeZero)
{
    // Starts at a value other than 0, so the check proves that a failed read writes the size.
    unsigned long size = 99;
    EXPECT_EQ(read("nothing/here.txt", &size), "<null>");
    EXPECT_EQ(size, 0u);
}

TEST_F(Roots, DownloadCopyWinsOverTheInstalledOne)
{
    roots.writeResource("common/a.txt", "installed");
    roots.writeDownload("common/a.txt", "updated");
    // This name exists in the store only, so the read shows that this root is searched as well.
    roots.writeStore("report/r1", "cached");
    unsigned long size = 0;
    EXPECT_EQ(read("common/a.txt", &size), "updated");
    EXPECT_EQ(read("report/r1", &size), "cached");
    EXPECT_EQ(read(roots.resourceDir() + "common/a.txt", &size), "installed"); // absolute inside a root
}

TEST_F(Roots, NamesThatEscapeTheRootsAreRefused)
{
    TempDir outside;
    outside.write("secret", "x");
    roots.writeResource("ok", "fine");
    unsigned long size = 0;
    EXPECT_EQ(read("../res/ok", &size), "<null>");
    EXPECT_EQ(read("common/../ok", &size), "<null>");
    EXPECT_EQ(read(outside.file("secret"), &size), "<null>");
    EXPECT_EQ(read(roots.resourceDir() + "../res/ok", &size), "<null>");
    // The plain name still reads, so the refusals above come from the form of the names and not
    // from a missing file.
    EXPECT_EQ(read("ok", &size), "fine");
}

TEST_F(Roots, SizeCapRefusesLargerFilesOnly)
{
    roots.writeResource("eight", "12345678");
    auto* files = FileUtils::sharedFileUtils();
    // The cap is inclusive: 8 bytes pass a cap of 8 and fail at 7.
    files->setMaxFileSize(8);
    unsigned long size = 0;
    EXPECT_EQ(read("eight", &size), "12345678");
    files->setMaxFileSize(7);
    EXPECT_EQ(read("eight", &size), "<null>");
    EXPECT_EQ(size, 0u);
    // The cap was set on the shared object. Purging it keeps the 7-byte limit away from later
    // tests.
    FileUtils::purgeFileUtils();
}

TEST_F(Roots, EmptyFileReadsAsEmptyAndWriteModesAreRefused)
{
    roots.writeResource("empty", "");
    // An empty file is a success: the pointer is not null and the size goes from 5 to 0.
    unsigned long size = 5;
    EXPECT_EQ(read("empty", &size), "");
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(FileUtils::sharedFileUtils()->getFileData("empty", "wb", &size), nullptr);
}
