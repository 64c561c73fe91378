// Skeleton playback: tracks stepped in the tick, events and completions reported, the current region drawn.
#include "SkeletalAnimation.h"

#include "Director.h"
#include "DrawContext.h"
#include "EngineLog.h"
#include "EraseAndRelease.h"
#include "Quad.h"
#include "SmallBuffer.h"
#include "Texture.h"
#include "TextureCache.h"

#include <cmath>

// Plays a skeleton's animations on numbered tracks and draws one atlas region as the figure. After
// init has loaded the data and scheduled the update, each tick takes a snapshot of the track
// entries and passes them to advance, which moves the time, fires the events passed and reports
// completions. Listeners run in the middle of this and may change the tracks, so isCurrent is
// asked again after calls that the code continues from. Drawing reads the entries' times through
// currentRegion and changes no playback state.
SkeletalAnimation* SkeletalAnimation::createWithData(const std::string& json, const std::string& atlas,
                                                     const std::string& folder)
{
    auto* skeleton = new SkeletalAnimation();
    // Autoreleased before init, so a failed init needs no cleanup here.
    skeleton->autorelease();
    return skeleton->init(json, atlas, folder) ? skeleton : nullptr;
}

SkeletalAnimation::~SkeletalAnimation()
{
    eraseAndReleaseAll(m_tracks);
    engineSafeRelease(m_texture);
}

bool SkeletalAnimation::init(const std::string& json, const std::string& atlas, const std::string& folder)
{
    std::string error;
    if (!m_atlas.parse(atlas, &error)) {
        EngineLog::log("skeleton: the atlas in %s cannot be read: %s", folder.c_str(), error.c_str());
        return false;
    }
    if (!m_data.parse(json, m_atlas, &error)) {
        EngineLog::log("skeleton: the skeleton in %s cannot be read: %s", folder.c_str(), error.c_str());
        return false;
    }
    Texture* texture = TextureCache::sharedTextureCache()->addImage(folder + m_atlas.picture());
    if (!texture) {
        EngineLog::log("skeleton: the picture %s%s cannot be loaded", folder.c_str(), m_atlas.picture().c_str());
        return false;
    }
    Rect picture(Point(), texture->getContentSizeInPixels());
    for (const auto& region : m_atlas.regions())
        if (region.second.getMaxX() > picture.getMaxX() || region.second.getMaxY() > picture.getMaxY()) {
            EngineLog::log("skeleton: the region %s lies outside the picture %s", region.first.c_str(),
                           m_atlas.picture().c_str());
            return false;
        }
    engineAssign(m_texture, texture);
    // Reached only after the checks above, so a skeleton that failed to load is never scheduled.
    scheduleUpdate();
    return true;
}

SkeletalTrackEntry* SkeletalAnimation::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    if (name.empty() || trackIndex < 0)
        return nullptr;
    int index = m_data.indexOf(name);
    if (index < 0)
        EngineLog::log("skeleton: no animation %s", name.c_str());
    // An unknown name gives an entry with index -1 and duration 0; advance and currentRegion test
    // for the negative index before they look up the animation.
    float duration = index < 0 ? 0 : m_data.animations()[static_cast<std::size_t>(index)].duration;
    auto* entry = new SkeletalTrackEntry(trackIndex, name, index, duration, loop);
    eraseAndReleaseKey(m_tracks, trackIndex);
    m_tracks[trackIndex] = entry; // the track keeps the creation reference
    return entry;
}

SkeletalTrackEntry* SkeletalAnimation::getCurrent(int trackIndex) const
{
    auto found = m_tracks.find(trackIndex);
    return found == m_tracks.end() ? nullptr : found->second;
}

void SkeletalAnimation::clearTracks() { eraseAndReleaseAll(m_tracks); }

void SkeletalAnimation::setTimeScale(float scale)
{
    if (!std::isfinite(scale) || scale < 0) {
        EngineLog::log("skeleton: the time scale %g is refused", static_cast<double>(scale));
        return;
    }
    m_timeScale = scale;
}

Rect SkeletalAnimation::getBoundingBoxInPixels() const
{
    const float scale = Director::sharedDirector()->getContentScaleFactor();
    // Pixels become points for the node's transform, and the result goes back to pixels: at
    // content scale 2, a width of 200 pixels is 100 points, starting at x = -50.
    const float width = m_data.width() / scale, height = m_data.height() / scale;
    const Rect box = nodeToParentTransform().apply(Rect(-width / 2, 0, width, height));
    return Rect(box.origin.x * scale, box.origin.y * scale, box.size.width * scale, box.size.height * scale);
}

std::string SkeletalAnimation::currentRegion() const
{
    // The map runs in ascending track order, so a lower track hides the higher ones unless its
    // name is unknown or its animation has no frames.
    for (const auto& track : m_tracks) {
        const SkeletalTrackEntry* entry = track.second;
        if (entry->getAnimationIndex() < 0)
            continue;
        const auto& frames = m_data.animations()[static_cast<std::size_t>(entry->getAnimationIndex())].frames;
        if (frames.empty())
            continue;
        // The frames share the duration equally: with 4 frames over 2 s, time 0.9 gives 0.45 * 4 =
        // 1.8, so frame 1. A finished entry, or one of duration 0, shows the last frame.
        std::size_t frame = frames.size() - 1;
        if (entry->getDuration() > 0 && entry->getTime() < entry->getDuration()) {
            double share = static_cast<double>(entry->getTime()) / entry->getDuration();
            frame = std::min(frame, static_cast<std::size_t>(share * static_cast<double>(frames.size())));
        }
        return frames[frame];
    }
    return m_atlas.regions().empty() ? std::string() : m_atlas.regions().front().first;
}

bool SkeletalAnimation::isCurrent(const SkeletalTrackEntry* entry) const
{
    // Compares the entry itself, not its name: playing the same animation again makes a new entry,
    // and the old one stops being current.
    return getCurrent(entry->getTrackIndex()) == entry;
}

void SkeletalAnimation::update(float dt)
{
    if (m_tracks.empty())
        return;
    const float step = dt * m_timeScale;
    // Listeners may play, clear or remove anything; each entry is held (so advance may drop the track's
    // reference) and skipped once it is replaced.
    SmallBuffer<SkeletalTrackEntry*, 4> entries(m_tracks.size());
    // An entry that a listener sets during this loop is not in the snapshot, so it first advances
    // in the next tick.
    std::size_t count = 0;
    for (const auto& track : m_tracks) {
        track.second->retain();
        entries[count++] = track.second;
    }
    // Compared with the state at the start rather than with true, so an update called on a
    // skeleton that is not running still advances its tracks.
    const bool running = getIsRunning();
    for (std::size_t i = 0; i < count; ++i) {
        SkeletalTrackEntry* entry = entries[i];
        // A skeleton a listener took out of the scene stops with it, as its update does from the next tick.
        if (isCurrent(entry) && !entry->isComplete() && getIsRunning() == running)
            advance(entry, step);
        entry->release();
    }
}

void SkeletalAnimation::advance(SkeletalTrackEntry* entry, float step)
{
    // The track is emptied before the listener is called, so the listener can play something new
    // on it without that being erased afterwards. The reference held by update keeps the entry
    // alive meanwhile.
    if (entry->getAnimationIndex() < 0) { // a name the skeleton lacks completes at once and leaves its track
        eraseAndReleaseKey(m_tracks, entry->getTrackIndex());
        entry->setComplete();
        m_completeListener.call(entry);
        return;
    }
    const float duration = entry->getDuration();
    const float from = entry->getTime();
    // For a looping 2 s animation at 1.8 s, a step of 0.5 s gives 2.3: events from 1.8 to 2
    // inclusive fire, completion is reported, then events from 0 up to about 0.3 fire.
    const float to = from + step;
    if (to < duration) {
        entry->setTime(to);
        fireEvents(entry, from, to, false);
        return;
    }
    entry->setTime(duration);
    // An event listener that replaced or cleared the entry ends it here, without a completion.
    if (!fireEvents(entry, from, duration, true))
        return;
    // The finished entry stays on its track: update skips it from now on, and its last frame stays
    // on show.
    if (!entry->getLoop()) {
        entry->setComplete();
        m_completeListener.call(entry);
        return;
    }
    // One pass is reported per tick, however long the tick.
    const float rest = duration > 0 ? std::fmod(to - duration, duration) : 0;
    // Wrapped before the call, so the completion listener already sees the time in the new pass.
    entry->setTime(rest);
    m_completeListener.call(entry);
    if (isCurrent(entry))
        fireEvents(entry, 0, rest, false);
}

bool SkeletalAnimation::fireEvents(SkeletalTrackEntry* entry, float from, float to, bool closed)
{
    const auto& events = m_data.animations()[static_cast<std::size_t>(entry->getAnimationIndex())].events;
    for (const SkeletalEvent& event : events) {
        // Leaving out the end keeps an event from firing twice: one at 0.5 s is skipped by a tick
        // from 0.4 to 0.5 and fired by the next, which starts at 0.5. The end of the animation has
        // no such next tick, hence closed. The break below relies on events in ascending time
        // order.
        if (event.time < from)
            continue;
        if (event.time > to || (event.time == to && !closed))
            break;
        m_eventListener.call(entry, &event);
        if (!isCurrent(entry))
            return false;
    }
    return true;
}

void SkeletalAnimation::draw()
{
    if (!m_texture)
        return;
    const std::string name = currentRegion();
    const Rect* found = name.empty() ? nullptr : m_atlas.region(name);
    // A name the atlas does not hold falls back to the whole picture, stretched to the figure's
    // size.
    const Rect region = found ? *found : Rect(Point(), m_texture->getContentSizeInPixels());
    // The figure's size is in the picture's pixels, which are the node's pixels.
    const float left = -m_data.width() / 2, right = -left;
    const float bottom = 0, top = m_data.height();
    const float W = static_cast<float>(m_texture->getPixelsWide()), H = static_cast<float>(m_texture->getPixelsHigh());
    const Color4B colour(getColor(), getOpacity());
    Quad quad;
    // The top corners take the region's smaller y, because the picture's rows are counted
    // downwards while the node's y grows upwards. Dividing by the texture's size turns pixels into
    // fractions: x = 64 in a texture 256 wide is 0.25.
    quad.tl = {{left, top}, colour, {region.getMinX() / W, region.getMinY() / H}};
    quad.bl = {{left, bottom}, colour, {region.getMinX() / W, region.getMaxY() / H}};
    quad.tr = {{right, top}, colour, {region.getMaxX() / W, region.getMinY() / H}};
    quad.br = {{right, bottom}, colour, {region.getMaxX() / W, region.getMaxY() / H}};
    quad.flipTexCoords(isFlipX(), m_flipY);
    DrawContext::drawQuads(m_texture, &quad, 1);
}
