// The path service's directories, kept in step with the engine's resolver.
#include "TQPath.h"

#include "EngineLog.h"
#include "PathResolver.h"
#include "SharedInstance.h"
#include "TQDirectory.h"

#include <cstdlib>
#include <unistd.h>

// Holds three directory roots both as strings of its own and as roots of the PathResolver, which
// does the actual lookup. The setters all go through applyRoot(), which writes both places and so
// keeps them equal. The constructor reads the resolver's roots first and sets them again through
// the same setters, so roots given before the first use are kept. File lookups join directory and
// name, check the result and ask the resolver.
TQPath* TQPath::_singleton = nullptr;

namespace {
std::string withSeparator(const char* directory)
{
    // Null counts as empty, and empty stays empty: with a "/" added, a cleared root would become
    // the root of the file system.
    std::string dir = directory ? directory : "";
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Sets one root and its field; the writable roots must exist before anything is saved there.
void applyRoot(PathResolver::Root root, TQString& field, const char* directory, bool writable)
{
    field = withSeparator(directory);
    // A failure is only logged; the root is set all the same, so field and resolver still agree.
    if (writable && !field.isEmpty() && !TQDirectory::createDirectory(field.getData()))
        EngineLog::log("TQPath: cannot create the directory %s", field.getData());
    PathResolver::shared().setRoot(root, field.toStdString());
}
} // namespace

TQPath* TQPath::getSingleton() { return SharedInstance<TQPath, SharedInstancePolicy<TQPath>, &_singleton>::get(); }

// The public references are bound to the private strings, so they show each later change. Those
// strings are constructed after the references, which is fine because binding does not read them.
TQPath::TQPath()
    : m_storePath(m_storeValue), m_downloadPath(m_downloadValue), m_resourcePath(m_resourceValue)
{
    PathResolver& resolver = PathResolver::shared();
    const std::string data = defaultDataDirectory();
    std::string store = resolver.root(PathResolver::Store);
    std::string download = resolver.root(PathResolver::Download);
    setStorePath(store.empty() ? (data + "/store").c_str() : store.c_str());
    setDownloadPath(download.empty() ? (data + "/download").c_str() : download.c_str());
    // Unlike the other two, an unset resource root gets no default and stays empty.
    setResourcePath(resolver.root(PathResolver::Resources).c_str());
}

std::string TQPath::defaultDataDirectory()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative value is passed over, and HOME is tried next.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/qelclient";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/qelclient";
    return "/tmp/qelclient-" + std::to_string(::getuid());
}

void TQPath::setResourcePath(const char* directory)
{
    applyRoot(PathResolver::Resources, m_resourceValue, directory, false);
}

void TQPath::setStorePath(const char* directory) { applyRoot(PathResolver::Store, m_storeValue, directory, true); }

void TQPath::setDownloadPath(const char* directory)
{
    applyRoot(PathResolver::Download, m_downloadValue, directory, true);
}

TQString* TQPath::getResourceFileR(const char* directory, const char* name)
{
    if (!name)
        return nullptr;
    std::string relative = name;
    if (directory && *directory)
        relative = withSeparator(directory) + relative;
    // Checked after joining, so a ".." in the directory is caught as well: "a/.." with "b" gives
    // "a/../b", which is refused.
    if (!PathResolver::isSafeRelativeName(relative))
        return nullptr;
    std::string full = PathResolver::shared().resolve(relative);
    return full.empty() ? nullptr : new TQString(full);
}

TQString* TQPath::getResourceFile(const char* directory, const char* name)
{
    TQString* full = getResourceFileR(directory, name);
    if (full)
        full->autorelease();
    return full;
}
