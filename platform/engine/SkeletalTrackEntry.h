// What one track of a skeleton plays: the animation, whether it loops, and how far it has come. A listener may
// keep an entry after its skeleton has gone; it then only answers what it was.
#pragma once

#include "EngineObject.h"

#include <string>

class SkeletalTrackEntry : public EngineObject {
public:
    // An animation index of -1 stands for a name the skeleton does not hold, which completes at the next tick.
    SkeletalTrackEntry(int trackIndex, std::string name, int animationIndex, float duration, bool loop)
        : m_trackIndex(trackIndex), m_name(std::move(name)), m_animationIndex(animationIndex), m_duration(duration),
          m_loop(loop)
    {
    }

    int getTrackIndex() const { return m_trackIndex; }
    const std::string& getAnimationName() const { return m_name; }
    // The animation's place in its skeleton's data, or -1.
    int getAnimationIndex() const { return m_animationIndex; }
    float getDuration() const { return m_duration; }
    bool getLoop() const { return m_loop; }
    // Seconds into the current pass.
    float getTime() const { return m_time; }
    void setTime(float time) { m_time = time; }
    // A played-out entry that does not loop: it rests on its last frame and reports nothing more.
    bool isComplete() const { return m_complete; }
    void setComplete() { m_complete = true; }

private:
    int m_trackIndex;
    std::string m_name;
    int m_animationIndex;
    float m_duration;
    bool m_loop;
    float m_time = 0;
    bool m_complete = false;
};
