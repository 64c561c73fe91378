// The engine's skeletal animation: a figure read from a skeleton's JSON and atlas, playing animations on
// numbered tracks in the Scheduler's tick (the time scale applies, times its own), reporting events and
// completions to listeners, drawn as the atlas region its lowest playing track shows.
#pragma once

#include "SceneNode.h"
#include "SkeletalEvent.h"
#include "SkeletalTrackEntry.h"
#include "SkeletonAtlas.h"
#include "SkeletonData.h"
#include "TargetSelector.h"

#include <map>
#include <string>

class Texture;

// Listener members: a completion gets the entry that completed, an event the entry and the event.
using SkeletalCompleteSelector = void (EngineObject::*)(SkeletalTrackEntry*);
using SkeletalEventSelector = void (EngineObject::*)(SkeletalTrackEntry*, const SkeletalEvent*);

template <class T>
SkeletalCompleteSelector skeletalCompleteSelector(void (T::*member)(SkeletalTrackEntry*))
{
    return static_cast<SkeletalCompleteSelector>(member);
}
template <class T>
SkeletalEventSelector skeletalEventSelector(void (T::*member)(SkeletalTrackEntry*, const SkeletalEvent*))
{
    return static_cast<SkeletalEventSelector>(member);
}

class SkeletalAnimation : public SceneNode {
public:
    // A skeleton from the contents of its two files, its picture loaded from the folder (which ends in "/")
    // through the TextureCache; autoreleased, or null with a log line when a file cannot be read, the picture
    // cannot be loaded or a region lies outside it.
    static SkeletalAnimation* createWithData(const std::string& json, const std::string& atlas,
                                             const std::string& folder);
    ~SkeletalAnimation() override;

    // Plays the animation on the track (0 or more) from its start, in place of what the track played, and
    // answers the entry. A name the skeleton does not hold is logged, and its entry completes at the next
    // tick, never inside this call. Null for an empty name or a negative track.
    SkeletalTrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    // The entry the track plays, or null.
    SkeletalTrackEntry* getCurrent(int trackIndex) const;
    void clearTracks();

    float getTimeScale() const { return m_timeScale; }
    // Negative or non-finite scales are refused (logged).
    void setTimeScale(float scale);

    // Listeners are not retained; a target clears its listener before it goes. Each is held through its call.
    void setCompleteListener(EngineObject* target, SkeletalCompleteSelector selector)
    {
        m_completeListener = {target, selector};
    }
    void setEventListener(EngineObject* target, SkeletalEventSelector selector) { m_eventListener = {target, selector}; }

    // The flips as the skeleton keeps them: 1 or 0.
    int getFlipX() const { return isFlipX() ? 1 : 0; }
    int getFlipY() const { return m_flipY ? 1 : 0; }
    void setFlipY(bool flipped) { m_flipY = flipped; }

    // The figure's rectangle (its width centred on the origin, its height upwards from it; its size is in the
    // picture's pixels, so in points it is divided by the content scale) in the parent's space, in pixels.
    Rect getBoundingBoxInPixels() const;
    const SkeletonData& getData() const { return m_data; }
    Texture* getTexture() const { return m_texture; }
    // The region drawn now: the lowest track's animation frame, else the atlas's first region; empty when
    // the atlas names none and the whole picture is drawn.
    std::string currentRegion() const;

    void update(float dt) override;
    void draw() override;

private:
    SkeletalAnimation() = default;
    bool init(const std::string& json, const std::string& atlas, const std::string& folder);
    // One tick of one entry; false once the entry no longer plays on its track.
    void advance(SkeletalTrackEntry* entry, float step);
    // The events of the entry's animation in [from, to), or [from, to] when closed.
    bool fireEvents(SkeletalTrackEntry* entry, float from, float to, bool closed);
    bool isCurrent(const SkeletalTrackEntry* entry) const;

    SkeletonAtlas m_atlas;
    SkeletonData m_data;
    Texture* m_texture = nullptr;
    // Track index to its entry, each held.
    std::map<int, SkeletalTrackEntry*> m_tracks;
    float m_timeScale = 1;
    bool m_flipY = false;
    TargetSelector<SkeletalCompleteSelector> m_completeListener;
    TargetSelector<SkeletalEventSelector> m_eventListener;
};
