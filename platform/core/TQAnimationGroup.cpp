// Reading a frame-animation group file and loading its pictures.
#include "TQAnimationGroup.h"

#include "EngineLog.h"
#include "EngineString.h"
#include "PropertyList.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "TextureCache.h"

#include <charconv>
#include <cmath>

namespace {
// Turns the bytes of a group file into checked animations and later ties each one to its texture.
// createWithData goes through readAnimation and readFrame, which give their reason through `why`,
// and one bad entry discards the whole group. Frames of a sheet picture hold just a name after
// reading; loadPicture takes their rectangles from the sheet, checks the frames against the
// texture and only then stores them. It must therefore succeed before an animation's frames are
// used for drawing. Scalars are read as EngineString, and a value of another type counts as a
// missing key.
EngineString* textOf(StringObjectDictionary* dictionary, const char* key)
{
    return dynamic_cast<EngineString*>(dictionary->objectForKey(key));
}

bool positive(const Size& size)
{
    // NaN fails the comparisons by itself, but infinity would pass them, so isfinite is tested as
    // well.
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    // The length is compared first because the subtraction is unsigned: a text of 3 characters
    // against the 6 of ".plist" would wrap to a huge position.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool isSheet(const std::string& picture) { return endsWith(picture, ".plist"); }

// An animation id: decimal digits only, within unsigned int.
bool readId(const std::string& key, unsigned int* id)
{
    if (key.empty() || key[0] < '0' || key[0] > '9')
        return false;
    auto result = std::from_chars(key.data(), key.data() + key.size(), *id);
    // The parse has to end at the key's end, which refuses "12a" where from_chars alone reads 12.
    // A number too large for unsigned int comes back as an error code, not as a wrapped value.
    return result.ec == std::errc() && result.ptr == key.data() + key.size();
}

// The frame entry; false with the reason when it cannot be one.
bool readFrame(EngineObject* value, bool sheet, TQAnimationGroup::Frame* frame, const char** why)
{
    auto* entry = dynamic_cast<StringObjectDictionary*>(value);
    if (!entry) {
        *why = "a frame that is not a dictionary";
        return false;
    }
    // A sheet frame returns early with its name alone; its rectangle, offset and source size keep
    // their defaults until sheetFrames fills them.
    if (sheet) {
        EngineString* name = textOf(entry, "name");
        if (!name || name->length() == 0) {
            *why = "a frame of a sheet picture without a name";
            return false;
        }
        frame->sheetFrame = name->getString();
        return true;
    }
    EngineString* rect = textOf(entry, "rect");
    frame->rect = rect ? RectFromString(rect->getString()) : Rect();
    // A missing `rect` has become the default Rect and is refused here for its size. The right and
    // bottom edges have to wait for insidePicture, as the picture's size is not known while the
    // group file is read.
    if (!positive(frame->rect.size) || frame->rect.origin.x < 0 || frame->rect.origin.y < 0) {
        *why = "a frame without a rectangle of positive size in the picture";
        return false;
    }
    frame->sourceSize = frame->rect.size;
    if (EngineString* source = textOf(entry, "sourceSize")) {
        frame->sourceSize = SizeFromString(source->getString());
        if (!positive(frame->sourceSize)) {
            *why = "a frame whose source size is not positive";
            return false;
        }
    }
    if (EngineString* offset = textOf(entry, "offset"))
        frame->offset = PointFromString(offset->getString());
    return true;
}

bool readAnimation(EngineObject* value, TQAnimationGroup::Animation* animation, const char** why)
{
    auto* entry = dynamic_cast<StringObjectDictionary*>(value);
    if (!entry) {
        *why = "an animation that is not a dictionary";
        return false;
    }
    EngineString* picture = textOf(entry, "picture");
    if (!picture || picture->length() == 0) {
        *why = "an animation without a picture";
        return false;
    }
    animation->picture = picture->getString();
    if (EngineString* duration = textOf(entry, "frameDuration"))
        animation->frameDuration = duration->floatValue();
    if (EngineString* useFrameRect = textOf(entry, "useFrameRect"))
        animation->useFrameRect = useFrameRect->boolValue();
    auto* frames = dynamic_cast<EngineArray*>(entry->objectForKey("frames"));
    // An empty list is refused because TQAnimation indexes the frames from 0 without a check, so
    // each animation needs at least one.
    if (!frames || frames->empty()) {
        *why = "an animation without frames";
        return false;
    }
    animation->frames.resize(frames->count());
    for (unsigned int i = 0; i < frames->count(); ++i)
        if (!readFrame(frames->objectAtIndex(i), isSheet(animation->picture), &animation->frames[i], why))
            return false;
    return true;
}

// The frame as the picture stores it: rotated frames lie turned, their sides swapped.
bool insidePicture(const TQAnimationGroup::Frame& frame, const Texture* texture)
{
    // With a rotated frame whose upright rect is 40 × 20 at (100, 0), the stored size is 20 × 40,
    // so it covers x 100 to 120 and y 0 to 40 of the picture.
    const Size stored = frame.rotated ? Size(frame.rect.size.height, frame.rect.size.width) : frame.rect.size;
    // A frame may touch the border: x 192 with width 64 fits a picture 256 pixels wide, while x
    // 193 does not.
    return positive(stored) && frame.rect.origin.x >= 0 && frame.rect.origin.y >= 0 &&
           frame.rect.origin.x + stored.width <= static_cast<float>(texture->getPixelsWide()) &&
           frame.rect.origin.y + stored.height <= static_cast<float>(texture->getPixelsHigh());
}

// The sheet's values for each named frame, and the one texture they share; null (logged) when one is missing.
Texture* sheetFrames(const std::string& sheet, std::vector<TQAnimationGroup::Frame>* frames)
{
    SpriteFrameCache* cache = SpriteFrameCache::sharedSpriteFrameCache();
    if (!cache->addSpriteFramesWithFile(sheet)) {
        EngineLog::log("TQAnimationGroup: the sheet %s cannot be read", sheet.c_str());
        return nullptr;
    }
    Texture* texture = nullptr;
    for (TQAnimationGroup::Frame& frame : *frames) {
        SpriteFrame* sprite = cache->spriteFrameByName(frame.sheetFrame);
        // An animation holds a single texture, so the first frame's texture is the one the later
        // frames must match. The cache is shared and looked up by frame name alone, so a name
        // could also lead to a sprite on another picture; that is refused too.
        if (!sprite || (texture && sprite->getTexture() != texture) || !sprite->getTexture()) {
            EngineLog::log("TQAnimationGroup: the sheet %s has no frame %s on its picture", sheet.c_str(),
                           frame.sheetFrame.c_str());
            return nullptr;
        }
        texture = sprite->getTexture();
        frame.rect = sprite->getRectInPixels();
        frame.rotated = sprite->isRotated();
        frame.offset = sprite->getOffsetInPixels();
        // A sheet entry without a usable original size is treated as untrimmed, with the upright
        // rectangle's size as its source size.
        frame.sourceSize = positive(sprite->getOriginalSizeInPixels()) ? sprite->getOriginalSizeInPixels()
                                                                       : frame.rect.size;
    }
    return texture;
}
} // namespace

TQAnimationGroup* TQAnimationGroup::createWithData(const char* data, std::size_t size, const std::string& name)
{
    StringObjectDictionary* root = data ? PropertyList::dictionaryFromData(data, size) : nullptr;
    auto* animations = root ? dynamic_cast<StringObjectDictionary*>(root->objectForKey("animations")) : nullptr;
    if (!animations) {
        EngineLog::log("TQAnimationGroup: %s is not an animation group", name.c_str());
        return nullptr;
    }
    auto* group = new TQAnimationGroup();
    for (const auto& [key, value] : animations->data()) {
        unsigned int id = 0;
        const char* why = "an animation id that is not a whole number";
        bool read = readId(key, &id);
        // Two different keys can give one number: "7" and "007" both read as 7. Duplicates are
        // therefore looked for by id, before operator[] below would reuse the first entry.
        if (read && group->m_animations.count(id)) {
            why = "an animation id given twice";
            read = false;
        }
        // operator[] creates the entry and readAnimation fills it in place. A failure can leave it
        // half filled, so the group is released whole and never handed out.
        if (!read || !readAnimation(value, &group->m_animations[id], &why)) {
            EngineLog::log("TQAnimationGroup: %s, animation %s: %s", name.c_str(), key.c_str(), why);
            group->release();
            return nullptr;
        }
    }
    return group;
}

TQAnimationGroup::~TQAnimationGroup()
{
    for (auto& entry : m_animations)
        engineSafeRelease(entry.second.texture);
}

const TQAnimationGroup::Animation* TQAnimationGroup::animation(unsigned int id) const
{
    auto it = m_animations.find(id);
    // The address stays valid while the group lives, since map nodes do not move and no entry is
    // erased. TQAnimation keeps this pointer, so changing the container or erasing entries would
    // break it.
    return it == m_animations.end() ? nullptr : &it->second;
}

std::vector<unsigned int> TQAnimationGroup::animationIds() const
{
    std::vector<unsigned int> ids;
    for (const auto& entry : m_animations)
        ids.push_back(entry.first);
    return ids;
}

bool TQAnimationGroup::loadPicture(unsigned int id, const std::string& folder)
{
    auto it = m_animations.find(id);
    if (it == m_animations.end())
        return false;
    Animation& animation = it->second;
    // A texture is set only after the frames have been checked and stored, so its presence means
    // that nothing is left to do.
    if (animation.texture)
        return true;
    const std::string picture = folder + animation.picture;
    // The work is done on a copy, so a sheet that fails halfway leaves the stored frames as the
    // file gave them and a later call starts from the same state.
    std::vector<Frame> frames = animation.frames;
    Texture* texture = isSheet(picture) ? sheetFrames(picture, &frames)
                                        : TextureCache::sharedTextureCache()->addImage(picture);
    if (!texture) {
        EngineLog::log("TQAnimationGroup: the picture %s of animation %u is missing", picture.c_str(), id);
        return false;
    }
    for (const Frame& frame : frames)
        if (!insidePicture(frame, texture)) {
            EngineLog::log("TQAnimationGroup: a frame of animation %u lies outside its picture %s", id,
                           picture.c_str());
            return false;
        }
    // Frames and texture are stored together, after the last check that can fail. The reference
    // taken here is the one the destructor gives back.
    animation.frames = std::move(frames);
    engineAssign(animation.texture, texture);
    return true;
}
