// Plays an armature's movements: one frame after another at the movement's frame duration (times the speed
// factor, in the Scheduler's tick), reporting each frame shown and each pass completed to a code-side selector
// and a script handler. There is no tweening: a movement shows its first frame at once, and the duration-to,
// tween duration and easing of a play are accepted and not used.
#pragma once

#include "CallFunc.h"
#include "EngineObject.h"
#include "TargetSelector.h"

#include <string>

class Armature;
class ArmatureData;

class ArmatureAnimation : public EngineObject {
public:
    // Loop values of a play: the movement's own setting, once, and for ever.
    static constexpr int kLoopAsMovement = -1;
    static constexpr int kLoopOnce = 0;

    // Animates the armature, which holds this animation and clears it before it goes.
    explicit ArmatureAnimation(Armature* armature);
    void detach() { m_armature = nullptr; }

    // A name or index the armature lacks is logged and plays nothing (what played stops).
    void play(const std::string& movement, int durationTo, int tweenDuration, int loop, int easing);
    void playByIndex(int index, int durationTo, int tweenDuration, int loop, int easing);
    // Stays on the frame shown and reports nothing more.
    void stop();
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }

    float getSpeedScale() const { return m_speed; }
    // Negative or non-finite factors are refused (logged).
    void setSpeedScale(float speed);
    int getMovementCount() const;
    // The description the movements come from (null once the armature has gone).
    const ArmatureData* getAnimationData() const;
    // The movement played last ("" before any), its place (-1) and the frame shown (-1 before the first tick).
    const std::string& getCurrentMovementID() const { return m_movement; }
    int getCurrentMovementIndex() const { return m_movementIndex; }
    int getCurrentFrameIndex() const { return m_frame; }

    // Called with nothing when a pass of a movement completes and when a frame is shown; not retained.
    void setMovementCompleteCallback(EngineObject* target, CallFuncSelector selector) { m_onComplete = {target, selector}; }
    void setFrameCallback(EngineObject* target, CallFuncSelector selector) { m_onFrame = {target, selector}; }
    // Script handlers, called with the movement index at a completion and the frame index at a frame. Only
    // used: whoever hands them over releases them.
    void setScriptCompleteHandler(int handler) { m_scriptComplete = handler; }
    void setScriptFrameHandler(int handler) { m_scriptFrame = handler; }
    int getScriptCompleteHandler() const { return m_scriptComplete; }
    int getScriptFrameHandler() const { return m_scriptFrame; }

    // The armature's tick.
    void update(float dt);

private:
    bool start(int index, int loop);
    // Shows the frame, reporting it; false when a callback stopped or replaced the movement.
    bool show(int frame);
    bool completePass();
    bool stillPlaying(unsigned long serial) const { return m_playing && m_serial == serial; }

    Armature* m_armature;
    std::string m_movement;
    int m_movementIndex = -1;
    bool m_loop = false;
    bool m_playing = false;
    bool m_paused = false;
    float m_speed = 1;
    double m_elapsed = 0;
    int m_frame = -1;
    // Counts plays, so a callback that starts another movement is noticed.
    unsigned long m_serial = 0;
    TargetSelector<CallFuncSelector> m_onComplete;
    TargetSelector<CallFuncSelector> m_onFrame;
    int m_scriptComplete = 0;
    int m_scriptFrame = 0;
};
