// Fuzz target: a sprite-sheet property list read into the SpriteFrameCache, each frame drawn as a sprite.
#include "AffineTransform.h"
#include "AutoreleasePool.h"
#include "DrawContext.h"
#include "FuzzQuietLog.h"
#include "Image.h"
#include "PropertyList.h"
#include "SoftwareRenderer.h"
#include "Sprite.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"

#include <cstdint>
#include <cstdlib>

namespace {
// Loads the input as a sprite sheet over one fixed texture, then looks up each listed frame by
// name, checks that it uses that texture and draws it as a sprite. The texture and the renderer's
// setup last for the whole process; the frame cache is purged and the autorelease pool drained
// after each run.
constexpr std::size_t kMaxInput = 64 * 1024;
// Enough frames for every format and key; more would only repeat the same drawing.
constexpr int kMaxDrawn = 32;

// The sheet's texture: 64 × 64 pixels, made once.
Texture* sheetTexture()
{
    // The static pointer keeps the creating reference and never gives it up, so purging the frame
    // cache between runs leaves the texture alive.
    static Texture* texture = [] {
        Image image(64, 64);
        image.fill(10, 200, 30, 255);
        auto* made = new Texture();
        if (!made->initWithImage(&image))
            std::abort();
        return made;
    }();
    return texture;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    static const bool ready = [] {
        SoftwareRenderer::shared()->setFrameSize(32, 32);
        DrawContext::setNodeTransform(AffineTransform::identity());
        return true;
    }();
    (void)ready;
    if (size > kMaxInput)
        return 0;
    StringObjectDictionary* sheet = PropertyList::dictionaryFromData(reinterpret_cast<const char*>(data), size);
    SpriteFrameCache* cache = SpriteFrameCache::sharedSpriteFrameCache();
    if (sheet && cache->addSpriteFramesWithDictionary(sheet, sheetTexture())) {
        auto* frames = dynamic_cast<StringObjectDictionary*>(sheet->objectForKey("frames"));
        int drawn = 0;
        for (const auto& entry : frames->data()) {
            SpriteFrame* frame = cache->spriteFrameByName(entry.first);
            // A listed name may have no frame in the cache; it is passed over and does not count
            // towards kMaxDrawn.
            if (!frame)
                continue;
            if (frame->getTexture() != sheetTexture())
                std::abort();
            if (Sprite* sprite = Sprite::createWithSpriteFrame(frame))
                sprite->draw();
            if (++drawn == kMaxDrawn)
                break;
        }
    }
    // Frames left in the shared cache could otherwise answer a look-up for the next input, making
    // a result depend on earlier runs.
    SpriteFrameCache::purgeSharedSpriteFrameCache();
    AutoreleasePool::shared().drain();
    return 0;
}
