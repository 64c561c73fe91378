// Fuzz target: a frame-animation group file read by the factory, each of its animations made on a small picture
// or sheet, stepped through its frames and drawn; the frame shown always lies inside the animation.
#include "AffineTransform.h"
#include "AutoreleasePool.h"
#include "DrawContext.h"
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "Image.h"
#include "PathResolver.h"
#include "SoftwareRenderer.h"
#include "SpriteFrameCache.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationGroup.h"
#include "TextureCache.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Each input is written to the scratch folder as the plist of one fixed group and also parsed
// straight from memory, so the factory and the parsed group work from the same bytes. The parsed
// group supplies the ids and the expected frame counts; what the factory makes for those ids is
// played against them, and a disagreement aborts. Pictures, frame size and node transform are set
// up once per process, while the factory, the caches and the autorelease pool are emptied after an
// input is played.
constexpr std::size_t kMaxInput = 16 * 1024;
// Enough animations and frames for every key and rule; more would only repeat the same work.
constexpr unsigned int kMaxAnimations = 16;
constexpr int kGroup = 5;

// A rotated frame's size is given as it stands upright, so turned.png covers 4 by 8 pixels from
// (8,0) and just fits the sheet's 8 rows. Its source size of 10x6 with an offset also brings in a
// trimmed frame.
const char* const kSheet =
    "<plist><dict><key>frames</key><dict>"
    "<key>up.png</key><dict><key>frame</key><string>{{0,0},{8,4}}</string><key>offset</key><string>{0,0}</string>"
    "<key>rotated</key><false/><key>sourceSize</key><string>{8,4}</string></dict>"
    "<key>turned.png</key><dict><key>frame</key><string>{{8,0},{8,4}}</string><key>offset</key><string>{1,0}</string>"
    "<key>rotated</key><true/><key>sourceSize</key><string>{10,6}</string></dict>"
    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";

// The resource root: the scratch folder, with a 256x32 strip and a 16x8 sheet beside the group file.
void writePictures()
{
    FuzzScratchFolder& scratch = FuzzScratchFolder::shared();
    std::filesystem::create_directories(scratch.pathOf(TQAnimationFactory::kFolder));
    PathResolver::shared().setRoot(PathResolver::Resources, scratch.pathOf(""));
    const struct {
        const char* name;
        int width, height;
    } pictures[] = {{"strip.png", 256, 32}, {"sheet.png", 16, 8}};
    for (const auto& picture : pictures) {
        Image image(picture.width, picture.height);
        image.fill(200, 60, 90, 255);
        // Without its pictures the target would go on running while testing far less, so a failed
        // save stops it at once.
        if (!image.saveToPng(scratch.pathOf(std::string(TQAnimationFactory::kFolder) + picture.name)))
            std::abort();
    }
    const std::string sheet(kSheet);
    scratch.write(std::string(TQAnimationFactory::kFolder) + "sheet.plist", sheet.data(), sheet.size());
}

void play(TQAnimation* animation, unsigned int frames)
{
    // The caller's count comes from the parsed group, or from the original when a copy is played.
    if (animation->getFramesCount() != frames)
        std::abort();
    animation->setPosition(Point(40, 30));
    animation->setScale(Point(0.5f, -2));
    animation->setTransMirror(true);
    // Indices past the end are given on purpose: with three frames, 7 and 255 must still leave an
    // index of 0 to 2. With no frames every index would fail the check, so an animation without
    // frames must never be made.
    for (unsigned char index : {0, 1, 7, 255}) {
        animation->setCurrentFrameIndex(index);
        if (animation->getCurrentFrameIndex() >= frames)
            std::abort();
        animation->drawEx(Size(80, 60), nullptr);
    }
    animation->setAutoremoveOnComplete(true);
    for (int step = 0; step < 8; ++step) {
        // The steps grow from 0 to 0.35 and add up to 1.4, so a zero step and uneven ones are both
        // covered.
        animation->advance(0.05f * static_cast<float>(step));
        if (animation->getCurrentFrameIndex() >= frames)
            std::abort();
        (void)animation->getFrameRectInPixels();
        (void)animation->getSourceFrameRectInPixels();
    }
    animation->cleanup();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    static const bool ready = [] {
        writePictures();
        SoftwareRenderer::shared()->setFrameSize(80, 60);
        DrawContext::setNodeTransform(AffineTransform::identity());
        return true;
    }();
    (void)ready;
    if (size > kMaxInput)
        return 0;
    const std::string file = std::string(TQAnimationFactory::kFolder) + std::to_string(kGroup) + ".plist";
    // This must come before the factory is asked, since the factory gets only the group number and
    // not the bytes.
    FuzzScratchFolder::shared().write(file, data, size);
    TQAnimationGroup* group = TQAnimationGroup::createWithData(reinterpret_cast<const char*>(data), size, file);
    TQAnimationFactory* factory = TQAnimationFactory::getSingleton();
    if (!group) {
        // Bytes that do not parse from memory must not yield an animation through the factory
        // either.
        if (factory->generateAnimationFormPlist(kGroup, 0, EnumFrameAnchorCenter))
            std::abort();
    } else {
        unsigned int made = 0;
        for (unsigned int id : group->animationIds()) {
            // The count is of ids tried, not animations made: the first 16 pass and the 17th ends
            // the loop, even if the factory refused some.
            if (made++ == kMaxAnimations)
                break;
            const EnumFrameAnchor anchor = id % 2 ? EnumFrameAnchorFoot : EnumFrameAnchorCenter;
            if (TQAnimation* animation = factory->generateAnimationFormPlist(kGroup, id, anchor)) {
                play(animation, static_cast<unsigned int>(group->animation(id)->frames.size()));
                play(animation->copy(), animation->getFramesCount());
            }
        }
        // The group is held until here because the loop reads its ids and frame lists.
        group->release();
    }
    // The next input reuses the same file name, so a group kept from this one would hide the new
    // bytes.
    TQAnimationFactory::purgeSingleton();
    SpriteFrameCache::purgeSharedSpriteFrameCache();
    TextureCache::purgeSharedTextureCache();
    AutoreleasePool::shared().drain();
    return 0;
}
