// The frame animations by group and id: each group file "common/animation/<group>.plist" (TQAnimationGroup.h
// describes the form) is read at its first use and kept until a purge finds no live animation using it.
#pragma once

#include "EnumFrameAnchor.h"

#include <map>

class TQAnimation;
class TQAnimationGroup;

class TQAnimationFactory {
public:
    // The folder of the group files and their pictures, a resource name.
    static constexpr const char* kFolder = "common/animation/";

    static TQAnimationFactory* _singleton;
    // Made at first use.
    static TQAnimationFactory* getSingleton();
    static void purgeSingleton();

    TQAnimationFactory() = default;
    TQAnimationFactory(const TQAnimationFactory&) = delete;
    TQAnimationFactory& operator=(const TQAnimationFactory&) = delete;
    ~TQAnimationFactory();

    // A new animation (autoreleased, not started), or null with a log line when the group file is missing or
    // unreadable, the group has no such animation, or its picture cannot be loaded. A group that failed to read
    // is not kept, so a later call reads it again.
    TQAnimation* generateAnimationFormPlist(int groupId, unsigned int animationId, EnumFrameAnchor anchor);
    // Drops every group that no animation holds; a later animation of it reads the file again.
    void removeUnusedPlistAnimationGroup();
    unsigned int groupCount() const { return static_cast<unsigned int>(m_groups.size()); }

private:
    TQAnimationGroup* group(int groupId);

    std::map<int, TQAnimationGroup*> m_groups;
};
