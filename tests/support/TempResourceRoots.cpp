// Temporary resource roots for tests that resolve names.
#include "TempResourceRoots.h"

#include "PathResolver.h"
#include "TQPath.h"

TempResourceRoots::TempResourceRoots()
{
    m_dir.makeDir("res");
    // Set on the resolver first, so a path service made now adopts them and makes no default folders.
    PathResolver& resolver = PathResolver::shared();
    resolver.setRoot(PathResolver::Download, m_dir.makeDir("download"));
    resolver.setRoot(PathResolver::Resources, m_dir.path() + "/res");
    resolver.setRoot(PathResolver::Store, m_dir.makeDir("store"));
    TQPath* path = TQPath::getSingleton();
    path->setDownloadPath(downloadDir().c_str());
    path->setResourcePath(resourceDir().c_str());
    path->setStorePath(storeDir().c_str());
}

TempResourceRoots::~TempResourceRoots()
{
    TQPath* path = TQPath::getSingleton();
    path->setDownloadPath("");
    path->setResourcePath("");
    path->setStorePath("");
}

std::string TempResourceRoots::writeDownload(const std::string& relative, const std::string& content) const
{
    return m_dir.write("download/" + relative, content);
}

std::string TempResourceRoots::writeResource(const std::string& relative, const std::string& content) const
{
    return m_dir.write("res/" + relative, content);
}

std::string TempResourceRoots::writeStore(const std::string& relative, const std::string& content) const
{
    return m_dir.write("store/" + relative, content);
}
