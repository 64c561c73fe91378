// Skeleton jobs for the background loader.
#include "TQAsyncLoadSpine.h"

#include "EngineLog.h"
#include "FileUtils.h"
#include "SceneNode.h"
#include "SharedInstance.h"
#include "SkeletalAnimation.h"
#include "TQAsyncLoader.h"

#include <memory>

namespace {
// Reads a skeleton's JSON and atlas in the loader's load step and builds a node from them on
// delivery. loadSkeletonData queues a SpineJob, which resolves both paths in its constructor,
// fills its two texts in load(), and in deliver() passes them to the builder of the shared
// TQAsyncLoadSpine. The selector is called only with a finished node.
bool readWhole(const std::string& fullPath, std::string* out)
{
    if (fullPath.empty())
        return false;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size));
    if (!data)
        return false;
    out->assign(reinterpret_cast<char*>(data.get()), size);
    return true;
}
} // namespace

class SpineJob : public TQAsyncLoader::Job {
public:
    SpineJob(std::string name, EngineObject* target, NodeCallbackSelector selector)
        : m_name(std::move(name)), m_target(target), m_selector(selector)
    {
        FileUtils* files = FileUtils::sharedFileUtils();
        m_skeletonPath = files->fullPathForFilename(TQAsyncLoadSpine::skeletonPath(m_name).c_str());
        m_atlasPath = files->fullPathForFilename(TQAsyncLoadSpine::atlasPath(m_name).c_str());
    }
    // Both files are required; when the skeleton cannot be read, the atlas is not tried.
    bool load() override { return readWhole(m_skeletonPath, &m_skeleton) && readWhole(m_atlasPath, &m_atlas); }
    void deliver(bool loaded) override
    {
        TQAsyncLoadSpine* loader = TQAsyncLoadSpine::shared();
        if (!loaded || !loader->m_builder)
            return;
        SceneNode* node = loader->m_builder(m_name, m_skeleton, m_atlas);
        if (!node) {
            EngineLog::log("loader: the skeleton %s cannot be made", m_name.c_str());
            return;
        }
        // User data is a bare pointer and m_name goes away with the job, so the name comes from
        // the loader's keptName. It is set before the call so that the target can already read it
        // there.
        node->setUserData(const_cast<char*>(loader->keptName(m_name)));
        (m_target->*m_selector)(node);
    }

private:
    std::string m_name;
    EngineObject* m_target;
    NodeCallbackSelector m_selector;
    std::string m_skeletonPath, m_atlasPath;
    std::string m_skeleton, m_atlas;
};

TQAsyncLoadSpine::TQAsyncLoadSpine()
    : m_builder([](const std::string& name, const std::string& skeleton, const std::string& atlas) -> SceneNode* {
          // The last argument is the folder that skeletonPath and atlasPath also use, so the three
          // must change together.
          return SkeletalAnimation::createWithData(skeleton, atlas, "common/spine/" + name + "/");
      })
{
}

TQAsyncLoadSpine* TQAsyncLoadSpine::shared() { return SharedInstance<TQAsyncLoadSpine>::get(); }

void TQAsyncLoadSpine::purgeShared() { SharedInstance<TQAsyncLoadSpine>::purge(); }

// The name serves as both folder and file name: "hero" gives "common/spine/hero/hero.json".
std::string TQAsyncLoadSpine::skeletonPath(const std::string& name) { return "common/spine/" + name + "/" + name + ".json"; }

std::string TQAsyncLoadSpine::atlasPath(const std::string& name) { return "common/spine/" + name + "/" + name + ".atlas"; }

unsigned int TQAsyncLoadSpine::loadSkeletonData(const char* name, EngineObject* target, NodeCallbackSelector selector)
{
    // An empty name is refused too, as it would lead to "common/spine//.json".
    if (!name || !*name || !target || !selector)
        return 0;
    return TQAsyncLoader::shared()->request(target, std::make_unique<SpineJob>(name, target, selector),
                                            std::string("skeleton ") + name);
}
