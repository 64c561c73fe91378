// The one resolver of relative resource names: the download, resource and store roots, in that order.
#pragma once

#include <mutex>
#include <string>

class PathResolver {
public:
    // Search order of the roots.
    enum Root { Download = 0, Resources = 1, Store = 2, RootCount = 3 };

    static PathResolver& shared();

    // An empty directory clears the root. A trailing '/' is dropped.
    void setRoot(Root root, const std::string& directory);
    std::string root(Root root) const;
    void clearRoots();

    // The full path of an existing file, or "" when the name is refused or found in no root.
    // A relative name is looked up in each root in order; an absolute name inside a root passes
    // unchanged; an absolute name outside every root, and any name with a ".." component, is refused.
    // With no roots set, absolute names pass and relative names find nothing.
    std::string resolve(const std::string& name) const;

    // True when the name can be joined below a root: not empty, not absolute, no ".." component.
    static bool isSafeRelativeName(const std::string& name);
    static bool hasParentComponent(const std::string& name);
    static bool isAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

private:
    bool insideRootsLocked(const std::string& absolute) const;

    mutable std::mutex m_mutex;
    std::string m_roots[RootCount];
};
