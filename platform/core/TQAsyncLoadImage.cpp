// Picture jobs for the background loader.
#include "TQAsyncLoadImage.h"

#include "FileUtils.h"
#include "Image.h"
#include "SharedInstance.h"
#include "TQAsyncLoader.h"
#include "Texture.h"
#include "TextureCache.h"

#include <memory>

namespace {
// Decodes a picture on the loader's worker and hands its texture to the target on the main thread.
// loadImage resolves the path and queues an ImageJob, whose constructor notes whether the
// TextureCache already has the picture. If so, load() skips the decoding and deliver() looks the
// texture up; otherwise deliver() makes it from the decoded image.
class ImageJob : public TQAsyncLoader::Job {
public:
    ImageJob(std::string fullPath, EngineObject* target, ObjectCallbackSelector selector)
        : m_fullPath(std::move(fullPath)), m_target(target), m_selector(selector)
    {
        // Decided on the main thread: a cached texture needs no reading.
        m_cached = !m_fullPath.empty() && TextureCache::sharedTextureCache()->textureForKey(m_fullPath);
    }
    bool load() override
    {
        if (m_fullPath.empty())
            return false;
        if (m_cached)
            return true;
        m_image = std::make_unique<Image>();
        return m_image->initWithImageFile(m_fullPath);
    }
    void deliver(bool loaded) override
    {
        Texture* texture = nullptr;
        if (loaded) {
            TextureCache* cache = TextureCache::sharedTextureCache();
            // After a successful load(), m_image is null only on the cached way. The job kept a
            // flag and not the texture, so the cache is asked again by path.
            texture = m_image ? cache->addDecodedImage(m_image.get(), m_fullPath) : cache->textureForKey(m_fullPath);
        }
        (m_target->*m_selector)(texture);
    }

private:
    std::string m_fullPath;
    EngineObject* m_target;
    ObjectCallbackSelector m_selector;
    bool m_cached = false;
    std::unique_ptr<Image> m_image;
};
} // namespace

TQAsyncLoadImage* TQAsyncLoadImage::shared() { return SharedInstance<TQAsyncLoadImage>::get(); }

void TQAsyncLoadImage::purgeShared() { SharedInstance<TQAsyncLoadImage>::purge(); }

unsigned int TQAsyncLoadImage::loadImage(const char* path, EngineObject* target, ObjectCallbackSelector selector,
                                         int reserved)
{
    if (!target || !selector || reserved != 0)
        return 0;
    // A null path is not refused like a null target: it becomes an empty path, load() fails on it,
    // and the target gets its null through the usual callback.
    std::string full = path ? FileUtils::sharedFileUtils()->fullPathForFilename(path) : std::string();
    std::string description = std::string("image ") + (path ? path : "(null)");
    return TQAsyncLoader::shared()->request(target, std::make_unique<ImageJob>(full, target, selector), description);
}
