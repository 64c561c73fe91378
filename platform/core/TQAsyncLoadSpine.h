// Background skeleton loading: the two files of a skeleton name are read on the loader's worker, and on
// the main thread a builder (the engine's SkeletalAnimation unless another is installed) makes the node the
// target's member receives.
#pragma once

#include "NodeCallbackAction.h"

#include <functional>
#include <set>
#include <string>

class SceneNode;

class TQAsyncLoadSpine {
public:
    // Makes a skeleton node (autoreleased) from a name and the contents of its two files, or null.
    using Builder = std::function<SceneNode*(const std::string& name, const std::string& skeleton, const std::string& atlas)>;

    static TQAsyncLoadSpine* shared();
    static void purgeShared();
    // The builder is the skeletal runtime's, reading the picture from the skeleton's folder.
    TQAsyncLoadSpine();

    // Replaces the builder; without one no skeleton is ever made.
    void setBuilder(Builder builder) { m_builder = std::move(builder); }

    // "common/spine/<name>/<name>.json" and ".atlas". Later calls target->*selector with the new node, whose
    // user data is the name (a NUL-terminated string that lives as long as the process). When a file is
    // missing or unreadable, or the builder makes nothing, nothing is called: the skeleton never arrives.
    // Answers the request number (0 for a null or empty name, target or selector, which are ignored).
    unsigned int loadSkeletonData(const char* name, EngineObject* target, NodeCallbackSelector selector);

    static std::string skeletonPath(const std::string& name);
    static std::string atlasPath(const std::string& name);

private:
    friend class SpineJob;
    // Names handed out as user data, kept for good.
    const char* keptName(const std::string& name) { return m_names.insert(name).first->c_str(); }

    Builder m_builder;
    std::set<std::string> m_names;
};
