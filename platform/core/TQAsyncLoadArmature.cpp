// Armature jobs for the background loader.
#include "TQAsyncLoadArmature.h"

#include "ArmatureDataManager.h"
#include "EngineLog.h"
#include "FileUtils.h"
#include "Image.h"
#include "SharedInstance.h"
#include "TQAsyncLoader.h"
#include "TextureCache.h"

#include <memory>

// Loads an armature's picture and XML description in the background and hands them to the
// installed sink. loadArmature queues an ArmatureJob, whose constructor resolves the three names;
// load() decodes the picture and reads the text on the worker, and deliver() makes the texture,
// feeds the sink and calls the target's member. The job's fields carry the data between these
// steps, and the TextureCache and the sink are used only from deliver().
class ArmatureJob : public TQAsyncLoader::Job {
public:
    ArmatureJob(const char* image, const char* plist, const char* xml, EngineObject* target, CallFuncSelector selector)
        : m_target(target), m_selector(selector)
    {
        FileUtils* files = FileUtils::sharedFileUtils();
        m_imagePath = files->fullPathForFilename(image);
        m_plistPath = files->fullPathForFilename(plist);
        m_xmlPath = files->fullPathForFilename(xml);
    }
    bool load() override
    {
        // An empty path means that the name did not resolve. The property list is checked here as
        // well, though it is not read: only its path goes on to the sink.
        if (m_imagePath.empty() || m_plistPath.empty() || m_xmlPath.empty())
            return false;
        m_image = std::make_unique<Image>();
        if (!m_image->initWithImageFile(m_imagePath))
            return false;
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(m_xmlPath.c_str(), "rb", &size));
        if (!data)
            return false;
        m_description.assign(reinterpret_cast<char*>(data.get()), size);
        return true;
    }
    void deliver(bool loaded) override
    {
        // After a failed load() there may be no decoded picture, so apply() is skipped. The member
        // takes no argument, so the target is not told which way it went.
        if (loaded && !apply())
            EngineLog::log("loader: the armature %s cannot be read", m_xmlPath.c_str());
        (m_target->*m_selector)();
    }

private:
    bool apply()
    {
        Texture* texture = TextureCache::sharedTextureCache()->addDecodedImage(m_image.get(), m_imagePath);
        if (!texture)
            return false;
        const auto& sink = TQAsyncLoadArmature::shared()->m_sink;
        // With no sink installed this counts as success: nothing is logged, and the texture has
        // still been given to the cache.
        return !sink || sink(TQAsyncLoadArmature::armatureName(m_xmlPath), m_plistPath, texture, m_description);
    }

    EngineObject* m_target;
    CallFuncSelector m_selector;
    std::string m_imagePath, m_plistPath, m_xmlPath;
    std::unique_ptr<Image> m_image;
    std::string m_description;
};

TQAsyncLoadArmature::TQAsyncLoadArmature()
    : m_sink([](const std::string& name, const std::string& plistPath, Texture* texture,
                const std::string& description) {
          return ArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(name, plistPath, texture,
                                                                                       description);
      })
{
}

std::string TQAsyncLoadArmature::armatureName(const std::string& xmlPath)
{
    std::size_t slash = xmlPath.rfind('/');
    std::string name = slash == std::string::npos ? xmlPath : xmlPath.substr(slash + 1);
    const std::string extension = ".xml";
    // "armature/hero.xml" gives "hero". The name must be longer than the extension, so a file
    // called just ".xml" keeps its name instead of ending up empty.
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.erase(name.size() - extension.size());
    return name;
}

TQAsyncLoadArmature* TQAsyncLoadArmature::shared() { return SharedInstance<TQAsyncLoadArmature>::get(); }

void TQAsyncLoadArmature::purgeShared() { SharedInstance<TQAsyncLoadArmature>::purge(); }

unsigned int TQAsyncLoadArmature::loadArmature(const char* imagePath, const char* plistPath, const char* xmlPath,
                                               EngineObject* target, CallFuncSelector selector)
{
    // No job is queued for these arguments, so the target's member is not called; a caller that
    // counts pending loads must check for 0.
    if (!imagePath || !plistPath || !xmlPath || !target || !selector)
        return 0;
    return TQAsyncLoader::shared()->request(
        target, std::make_unique<ArmatureJob>(imagePath, plistPath, xmlPath, target, selector),
        std::string("armature ") + xmlPath);
}
