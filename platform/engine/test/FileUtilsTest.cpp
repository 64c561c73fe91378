// Whole-file reads and the resolver's roots.
#include "FileUtils.h"
#include "PathResolver.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Roots : ::testing::Test {
    void SetUp() override
    {
        auto& r = PathResolver::shared();
        r.setRoot(PathResolver::Download, dir.makeDir("download"));
        r.setRoot(PathResolver::Resources, dir.makeDir("res"));
        r.setRoot(PathResolver::Store, dir.makeDir("store"));
    }
    void TearDown() override { PathResolver::shared().clearRoots(); }

    std::string read(const std::string& name, unsigned long* size)
    {
        std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(name.c_str(), "rb", size));
        return data ? std::string(reinterpret_cast<char*>(data.get()), *size) : std::string("<null>");
    }
    TempDir dir;
};
} // namespace

TEST_F(Roots, MissingFileGivesNullAndSizeZero)
{
    unsigned long size = 99;
    EXPECT_EQ(read("nothing/here.txt", &size), "<null>");
    EXPECT_EQ(size, 0u);
}

TEST_F(Roots, DownloadCopyWinsOverTheInstalledOne)
{
    dir.write("res/common/a.txt", "installed");
    dir.write("download/common/a.txt", "updated");
    dir.write("store/report/r1", "cached");
    unsigned long size = 0;
    EXPECT_EQ(read("common/a.txt", &size), "updated");
    EXPECT_EQ(read("report/r1", &size), "cached");
    EXPECT_EQ(read(dir.file("res/common/a.txt"), &size), "installed"); // absolute inside a root
}

TEST_F(Roots, NamesThatEscapeTheRootsAreRefused)
{
    TempDir outside;
    outside.write("secret", "x");
    dir.write("res/ok", "fine");
    unsigned long size = 0;
    EXPECT_EQ(read("../res/ok", &size), "<null>");
    EXPECT_EQ(read("common/../ok", &size), "<null>");
    EXPECT_EQ(read(outside.file("secret"), &size), "<null>");
    EXPECT_EQ(read(dir.file("res/../res/ok"), &size), "<null>");
    EXPECT_EQ(read("ok", &size), "fine");
}

TEST_F(Roots, SizeCapRefusesLargerFilesOnly)
{
    dir.write("res/eight", "12345678");
    auto* files = FileUtils::sharedFileUtils();
    files->setMaxFileSize(8);
    unsigned long size = 0;
    EXPECT_EQ(read("eight", &size), "12345678");
    files->setMaxFileSize(7);
    EXPECT_EQ(read("eight", &size), "<null>");
    EXPECT_EQ(size, 0u);
    FileUtils::purgeFileUtils();
}

TEST_F(Roots, EmptyFileReadsAsEmptyAndWriteModesAreRefused)
{
    dir.write("res/empty", "");
    unsigned long size = 5;
    EXPECT_EQ(read("empty", &size), "");
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(FileUtils::sharedFileUtils()->getFileData("empty", "wb", &size), nullptr);
}
