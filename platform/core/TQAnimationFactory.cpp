// Reading, keeping and dropping the frame-animation groups.
#include "TQAnimationFactory.h"

#include "EngineLog.h"
#include "FileUtils.h"
#include "SharedInstance.h"
#include "TQAnimation.h"
#include "TQAnimationGroup.h"

#include <memory>
#include <string>

// Keeps one TQAnimationGroup per group id, read from its property list at the first request, and
// builds animations from it. generateAnimationFormPlist takes the group from group(), then checks
// the id and loads the picture before it calls TQAnimation::create, so a failure at one step
// answers null and skips the rest. The map owns the reference that createWithData gives, and a
// higher retain count marks a group as still in use.
TQAnimationFactory* TQAnimationFactory::_singleton = nullptr;

namespace {
using SharedFactory = SharedInstance<TQAnimationFactory, SharedInstancePolicy<TQAnimationFactory>,
                                     &TQAnimationFactory::_singleton>;
}

TQAnimationFactory* TQAnimationFactory::getSingleton() { return SharedFactory::get(); }

void TQAnimationFactory::purgeSingleton() { SharedFactory::purge(); }

TQAnimationFactory::~TQAnimationFactory()
{
    for (auto& entry : m_groups)
        entry.second->release();
}

TQAnimationGroup* TQAnimationFactory::group(int groupId)
{
    auto it = m_groups.find(groupId);
    if (it != m_groups.end())
        return it->second;
    const std::string file = std::string(kFolder) + std::to_string(groupId) + ".plist";
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(file.c_str(), "rb", &size));
    if (!data) {
        EngineLog::log("TQAnimationFactory: no animation group %d (%s)", groupId, file.c_str());
        return nullptr;
    }
    TQAnimationGroup* read = TQAnimationGroup::createWithData(reinterpret_cast<const char*>(data.get()), size, file);
    // Only a group that was read goes into the map, which takes over its creation reference
    // without a retain. A stored null would be found by the lookup above and stop later calls from
    // reading the file again.
    if (read)
        m_groups[groupId] = read;
    return read;
}

TQAnimation* TQAnimationFactory::generateAnimationFormPlist(int groupId, unsigned int animationId,
                                                            EnumFrameAnchor anchor)
{
    TQAnimationGroup* found = group(groupId);
    if (!found)
        return nullptr;
    if (!found->animation(animationId)) {
        EngineLog::log("TQAnimationFactory: the group %d has no animation %u", groupId, animationId);
        return nullptr;
    }
    if (!found->loadPicture(animationId, kFolder))
        return nullptr;
    return TQAnimation::create(found, groupId, animationId, anchor);
}

void TQAnimationFactory::removeUnusedPlistAnimationGroup()
{
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        // A count of 1 is the map's own reference, so nothing else holds the group. erase answers
        // the next iterator, which is why the loop header does not advance.
        if (it->second->retainCount() == 1) {
            it->second->release();
            it = m_groups.erase(it);
        } else {
            ++it;
        }
    }
}
