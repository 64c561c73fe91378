// The path service's search order and refusals, its directories, and plain file operations.
#include "AutoreleasePool.h"
#include "FileUtils.h"
#include "PathResolver.h"
#include "TQDirectory.h"
#include "TQFile.h"
#include "TQPath.h"
#include "PoolDrainingTest.h"
#include "TempDir.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// The tests lay out small files under temporary roots, ask TQPath for a name and compare the full
// path it answers, then check the neighbouring file and directory calls on real files. This helper
// turns a null answer into the text "<null>", so hits and refusals can be compared in the same way
// and a failure prints readably. Names are resolved through shared state, so a test sets up its
// roots before its first lookup.
std::string resolved(const char* name, const char* directory = nullptr)
{
    TQString* full = TQPath::getResourceFile(directory, name);
    return full ? full->toStdString() : "<null>";
}
} // namespace

class TQPathTest : public PoolDrainingTest {};

TEST_F(TQPathTest, FindsTheDownloadCopyBeforeTheInstalledOneAndTheStoreLast)
{
    TempResourceRoots roots;
    roots.writeResource("common/a.png", "installed");
    std::string updated = roots.writeDownload("common/a.png", "updated");
    std::string installedOnly = roots.writeResource("kernal/b.png", "installed");
    // r2 lies in the store alone, while r1 lies in both the store and the resources; the pair
    // shows that the store is used, but only after the installed copy.
    std::string report = roots.writeStore("report/r2", "cached");
    roots.writeStore("report/r1", "cached");
    roots.writeResource("report/r1", "installed");

    EXPECT_EQ(resolved("common/a.png"), updated);
    EXPECT_EQ(resolved("kernal/b.png"), installedOnly);
    EXPECT_EQ(resolved("report/r2"), report);
    EXPECT_EQ(resolved("report/r1"), roots.resourceDir() + "report/r1");
    // The directory is joined to the name with or without its own trailing slash, as this line and
    // the next show.
    EXPECT_EQ(resolved("r1", "report"), roots.resourceDir() + "report/r1");
    EXPECT_EQ(resolved("b.png", "kernal/"), installedOnly);
    EXPECT_EQ(resolved("missing.png"), "<null>");
    EXPECT_EQ(resolved("common"), "<null>"); // a folder is not a resource
}

TEST_F(TQPathTest, RefusesAbsoluteNamesAndParentComponents)
{
    TempResourceRoots roots;
    // The file x really exists, so "sub/../x" and its absolute path would both reach it; they must
    // be refused for their form, not because nothing is there.
    std::string inside = roots.writeResource("x", "inside");
    roots.writeResource("sub/x", "deeper");
    for (const char* name : {"../x", "sub/../x", "..", "sub/..", "/etc/passwd", inside.c_str(), ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(resolved(name), "<null>");
    }
    // The directory argument is held to the same rules as the name.
    EXPECT_EQ(resolved("x", ".."), "<null>");
    EXPECT_EQ(resolved("passwd", "/etc"), "<null>");
    EXPECT_EQ(TQPath::getResourceFile(nullptr), nullptr);
    // A plain lookup of the same file succeeds, which proves that the refusals above were not
    // caused by a missing file.
    EXPECT_EQ(resolved("x"), inside);
}

TEST_F(TQPathTest, RetainedResultIsTheCallersAndAutoreleasedOneDiesAtTheDrain)
{
    TempResourceRoots roots;
    roots.writeResource("x", "1");
    // Counts are compared with this starting value, so objects already waiting in the pool do not
    // matter.
    const size_t pending = AutoreleasePool::shared().pendingCount();
    TQString* retained = TQPath::getResourceFileR("x");
    ASSERT_NE(retained, nullptr);
    EXPECT_EQ(AutoreleasePool::shared().pendingCount(), pending);
    // A count of one with nothing added to the pool means the caller holds the only reference and
    // must release it.
    EXPECT_EQ(retained->retainCount(), 1u);
    retained->release();
    ASSERT_NE(TQPath::getResourceFile("x"), nullptr);
    EXPECT_EQ(AutoreleasePool::shared().pendingCount(), pending + 1);
    AutoreleasePool::shared().drain();
}

TEST_F(TQPathTest, SettersMoveTheResolverSoFileUtilsFindsTheSameFiles)
{
    TempResourceRoots roots;
    TempDir other;
    std::string moved = other.write("res/icon/1.png", "png");
    TQPath* path = TQPath::getSingleton();
    path->setResourcePath((other.path() + "/res").c_str());
    // TQPath keeps its folders with a trailing slash, while the resolver's root for the same
    // folder, checked below, has none.
    EXPECT_EQ(path->m_resourcePath.toStdString(), other.path() + "/res/");
    EXPECT_EQ(resolved("icon/1.png"), moved);
    EXPECT_EQ(FileUtils::sharedFileUtils()->fullPathForFilename("icon/1.png"), moved);
    EXPECT_EQ(PathResolver::shared().root(PathResolver::Resources), other.path() + "/res");

    // Neither "new" nor "store" exists yet; setting the path has to create both.
    path->setStorePath(other.file("new/store").c_str());
    EXPECT_EQ(path->m_storePath.toStdString(), other.path() + "/new/store/");
    EXPECT_TRUE(TQDirectory::isDirectoryExists(path->m_storePath));
}

TEST_F(TQPathTest, DefaultStoreAndDownloadLieInTheUsersDataFolder)
{
    TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // Clearing the roots makes the defaults be worked out again, so the environment must already
    // point at the temporary folder.
    PathResolver::shared().clearRoots();
    TQPath* path = TQPath::getSingleton();
    EXPECT_EQ(TQPath::_singleton, path);
    EXPECT_EQ(TQPath::getSingleton(), path);
    EXPECT_EQ(path->m_storePath.toStdString(), data.path() + "/qelclient/store/");
    EXPECT_EQ(path->m_downloadPath.toStdString(), data.path() + "/qelclient/download/");
    EXPECT_TRUE(TQDirectory::isDirectoryExists(path->m_storePath));
    EXPECT_TRUE(TQDirectory::isDirectoryExists(path->m_downloadPath));
    // Store and download have defaults, but the resource folder stays empty until someone sets it.
    EXPECT_TRUE(path->m_resourcePath.isEmpty());
    // Searching backwards from position 0 can match only at the start, so npos means the source
    // tree does not lie inside the data folder.
    EXPECT_EQ(std::string(QEL_SOURCE_DIR).rfind(data.path(), 0), std::string::npos);
}

TEST_F(TQPathTest, DefaultDataFolderFallsBackToHomeThenTmp)
{
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(TQPath::defaultDataDirectory(), "/home/player/.local/share/qelclient");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    ::unsetenv("HOME");
    // A relative XDG_DATA_HOME counts as unset, and with HOME gone too only the /tmp folder is
    // left. A result of 0 means the path starts with this prefix.
    EXPECT_EQ(TQPath::defaultDataDirectory().rfind("/tmp/qelclient-", 0), 0u);
}

TEST(TQFile, ExistsAndDeleteTouchOnlyFiles)
{
    TempDir dir;
    std::string file = dir.write("flag", "1");
    std::string folder = dir.makeDir("folder");
    EXPECT_TRUE(TQFile::isFileExists(file.c_str()));
    EXPECT_FALSE(TQFile::isFileExists(folder.c_str()));
    EXPECT_FALSE(TQFile::isFileExists(nullptr));
    // The folder is empty, so a plain C remove() would have deleted it; deleteFile must refuse it
    // for being a folder.
    EXPECT_FALSE(TQFile::deleteFile(folder.c_str()));
    EXPECT_TRUE(TQDirectory::isDirectoryExists(folder.c_str()));
    EXPECT_TRUE(TQFile::deleteFile(file.c_str()));
    EXPECT_FALSE(TQFile::isFileExists(file.c_str()));
    EXPECT_FALSE(TQFile::deleteFile(file.c_str()));
}

TEST(TQDirectory, CreateMakesMissingParentsAndFailsOverAFile)
{
    TempDir dir;
    std::string nested = dir.file("a/b/c");
    EXPECT_FALSE(TQDirectory::isDirectoryExists(nested.c_str()));
    EXPECT_TRUE(TQDirectory::createDirectory(nested.c_str()));
    EXPECT_TRUE(TQDirectory::isDirectoryExists(nested.c_str()));
    // Success means the folder exists afterwards, not that this call made it.
    EXPECT_TRUE(TQDirectory::createDirectory((nested + "/").c_str())); // already there
    std::string file = dir.write("plain", "x");
    EXPECT_FALSE(TQDirectory::createDirectory(file.c_str()));
    // A file cannot serve as a parent, so creation fails here although missing parents are
    // normally made.
    EXPECT_FALSE(TQDirectory::createDirectory((file + "/sub").c_str()));
    EXPECT_FALSE(TQDirectory::createDirectory(""));
}
