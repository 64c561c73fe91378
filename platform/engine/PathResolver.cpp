// Resolution of resource names below the configured roots.
#include "PathResolver.h"

#include <sys/stat.h>

namespace {
bool isRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file counts; a directory or a missing
    // path does not.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

PathResolver& PathResolver::shared()
{
    static PathResolver resolver;
    return resolver;
}

void PathResolver::setRoot(Root root, const std::string& directory)
{
    std::string dir = directory;
    // Stopping at one character keeps the root directory itself: "/data//" becomes "/data", while
    // "/" stays "/".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots[root] = dir;
}

std::string PathResolver::root(Root root) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_roots[root];
}

void PathResolver::clearRoots()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& root : m_roots)
        root.clear();
}

bool PathResolver::hasParentComponent(const std::string& name)
{
    size_t start = 0;
    // Walks the components between slashes, so "a/../b" is caught at start 2, end 4, while "a..b"
    // is one component and passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

bool PathResolver::isSafeRelativeName(const std::string& name)
{
    return !name.empty() && !isAbsolute(name) && !hasParentComponent(name);
}

// The caller must already hold m_mutex, as resolve() does; the mutex is not recursive, so locking
// here would deadlock.
bool PathResolver::insideRootsLocked(const std::string& absolute) const
{
    bool anyRoot = false;
    for (const auto& root : m_roots) {
        if (root.empty())
            continue;
        anyRoot = true;
        // The prefix must end at a component boundary: root "/data" accepts "/data/a" but not
        // "/database/a". Root "/" already ends in the slash, so it needs no further one.
        if (absolute.size() > root.size() && absolute.compare(0, root.size(), root) == 0 &&
            (absolute[root.size()] == '/' || root == "/"))
            return true;
    }
    return !anyRoot;
}

std::string PathResolver::resolve(const std::string& name) const
{
    if (name.empty() || hasParentComponent(name))
        return std::string();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (isAbsolute(name))
        return insideRootsLocked(name) && isRegularFile(name) ? name : std::string();
    for (const auto& root : m_roots) {
        if (root.empty())
            continue;
        // An earlier root hides a file of the same name in a later one.
        std::string candidate = root + "/" + name;
        if (isRegularFile(candidate))
            return candidate;
    }
    return std::string();
}
