// Global's store subfolders, analytics flag files and directory sweep.
#include "Global.h"

#include "EngineLog.h"
#include "PoolDrainingTest.h"
#include "TQDirectory.h"
#include "TQFile.h"
#include "TempDir.h"
#include "TempResourceRoots.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Everything below the folder as sorted relative paths, folders ending in "/"; links are not entered.
std::vector<std::string> entriesBelow(const std::string& folder)
{
    // The iterator throws on a folder that does not exist, so a result from here also proves that
    // the folder itself is still there.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(entry.path(), folder).string();
        // is_directory() follows links, so a link to a folder would count as a folder without the
        // second test. Such a link is listed by its bare name, like a file.
        found.push_back(entry.is_directory() && !entry.is_symlink() ? name + "/" : name);
    }
    // The order of a directory walk is unspecified, and sorting makes the lists comparable.
    std::sort(found.begin(), found.end());
    return found;
}
} // namespace

class GlobalStoreTest : public PoolDrainingTest {
protected:
    // storeDir() ends in a slash, which is why outside() takes the parent twice: "/t/store/" first
    // becomes "/t/store" and then "/t".
    TempResourceRoots roots;
    // The folder around the store, where a name that escaped would land.
    std::string outside() const { return fs::path(roots.storeDir()).parent_path().parent_path().string(); }
};

TEST_F(GlobalStoreTest, StorePathMakesTheSubfolderOnce)
{
    TQString report = Global::storePath("report");
    EXPECT_EQ(report.toStdString(), roots.storeDir() + "report/");
    EXPECT_TRUE(TQDirectory::isDirectoryExists(report));
    // The file is a witness: if the second call made the folder afresh, r1 would be lost.
    roots.writeStore("report/r1", "cached");
    EXPECT_EQ(Global::storePath(TQString("report")), report);
    EXPECT_TRUE(TQFile::isFileExists((roots.storeDir() + "report/r1").c_str()));
    // Both levels are missing at this point, so one call has to make "a" and then "b" inside it.
    EXPECT_EQ(Global::storePath("a/b").toStdString(), roots.storeDir() + "a/b/");
    EXPECT_TRUE(TQDirectory::isDirectoryExists((roots.storeDir() + "a/b").c_str()));
}

TEST_F(GlobalStoreTest, NamesThatLeaveTheStoreAreRefused)
{
    const std::string absolute = outside() + "/absolute";
    // The refusal goes by the form of the name and not just by where it ends: "a/.." would come
    // back to the store itself, yet it is refused like "../x", which leaves it.
    for (const char* name : {"", absolute.c_str(), "..", "../x", "a/../../x", "a/.."}) {
        SCOPED_TRACE(name);
        // Clearing for each name lets the comparison below demand exactly three lines, one for
        // each call and in the order of the calls.
        EngineLog::clearRecent();
        EXPECT_TRUE(Global::storePath(name).isEmpty());
        EXPECT_EQ(Global::getAnalyticsAction(name), 0);
        Global::setAnalyticsAction(name);
        const std::string refused = std::string(" refused the store name \"") + name + "\"";
        EXPECT_EQ(EngineLog::recentLines(),
                  (std::vector<std::string>{"Global::storePath:" + refused, "Global::getAnalyticsAction:" + refused,
                                            "Global::setAnalyticsAction:" + refused}));
    }
    // Both "../x" and "a/../../x" would land here, one level above the store.
    EXPECT_FALSE(fs::exists(outside() + "/x"));
    EXPECT_FALSE(fs::exists(absolute));
    // Not even the "a" of "a/../../x" was made, so a name is refused before any folder is created
    // for it.
    EXPECT_TRUE(entriesBelow(roots.storeDir()).empty());
}

TEST_F(GlobalStoreTest, AFlagReadsZeroUntilSetThenOne)
{
    EXPECT_EQ(Global::getAnalyticsAction("app_start"), 0);
    Global::setAnalyticsAction("app_start");
    EXPECT_EQ(Global::getAnalyticsAction("app_start"), 1);
    // Setting one event leaves the others at zero, because every event has its own file.
    EXPECT_EQ(Global::getAnalyticsAction("loading_end"), 0);
    // The flag file is the store directory followed directly by the event name.
    EXPECT_EQ(entriesBelow(roots.storeDir()), std::vector<std::string>{"app_start"});
}

TEST_F(GlobalStoreTest, AFlagFileTooShortForANumberReadsZero)
{
    // One byte is less than an int. Its value is 1, so a reader that accepted a partial number
    // would wrongly report the flag as set.
    roots.writeStore("app_start", "\x01");
    EXPECT_EQ(Global::getAnalyticsAction("app_start"), 0);
    // Setting the flag replaces the short file, so a damaged flag mends itself at the next set.
    Global::setAnalyticsAction("app_start");
    EXPECT_EQ(Global::getAnalyticsAction("app_start"), 1);
}

TEST_F(GlobalStoreTest, RemoveDirEmptiesTheTreeButKeepsEveryFolder)
{
    TempDir dir;
    // Files at three depths, together with a folder that is empty from the start, show that the
    // sweep goes all the way down.
    for (const char* file : {"top1", "top2", "a/one", "a/b/two", "c/three"})
        dir.write(std::string("tree/") + file, "x");
    dir.makeDir("tree/empty");
    Global::removeDir(dir.file("tree").c_str(), false);
    // Every file is gone while all folders remain, including "tree" itself, which the listing
    // needs to exist.
    EXPECT_EQ(entriesBelow(dir.file("tree")), (std::vector<std::string>{"a/", "a/b/", "c/", "empty/"}));
}

TEST_F(GlobalStoreTest, RemoveDirCanKeepTheFilesDirectlyInside)
{
    TempDir dir;
    for (const char* file : {"top1", "top2", "a/one", "a/b/two"})
        dir.write(std::string("tree/") + file, "x");
    // The true protects top1 and top2 but is not handed down: a/one and a/b/two are still deleted.
    Global::removeDir(dir.file("tree").c_str(), true);
    EXPECT_EQ(entriesBelow(dir.file("tree")), (std::vector<std::string>{"a/", "a/b/", "top1", "top2"}));
}

TEST_F(GlobalStoreTest, RemoveDirNeverFollowsASymbolicLink)
{
    TempDir dir;
    dir.write("elsewhere/keep", "x");
    dir.write("elsewhere/sub/keep", "x");
    dir.write("tree/a/one", "x");
    // One link points to a folder and lies a level down, one points to a file at the top, and a
    // third stands in for the swept folder itself. Between them they cover each place where the
    // sweep could meet a link.
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("tree/a/linkToFolder").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("elsewhere/keep").c_str(), dir.file("tree/linkToFile").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("linkedTree").c_str()), 0);

    // When the given path is itself a link, nothing behind it is touched.
    Global::removeDir(dir.file("linkedTree").c_str(), false);
    EXPECT_EQ(entriesBelow(dir.file("elsewhere")), (std::vector<std::string>{"keep", "sub/", "sub/keep"}));

    Global::removeDir(dir.file("tree").c_str(), false);
    // The links inside the tree are removed as if they were files, but their targets keep their
    // contents, as the next check shows.
    EXPECT_EQ(entriesBelow(dir.file("tree")), std::vector<std::string>{"a/"});
    EXPECT_EQ(entriesBelow(dir.file("elsewhere")), (std::vector<std::string>{"keep", "sub/", "sub/keep"}));
}

TEST_F(GlobalStoreTest, RemoveDirOnAMissingFolderOrAFileDoesNothing)
{
    TempDir dir;
    std::string file = dir.write("file", "x");
    Global::removeDir(dir.file("missing").c_str(), false);
    // A path to a plain file is not a folder to sweep, so the file must survive with its content.
    Global::removeDir(file.c_str(), false);
    Global::removeDir(nullptr, false);
    EXPECT_EQ(readWholeFile(file), "x");
}
