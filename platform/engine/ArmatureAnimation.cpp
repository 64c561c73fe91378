// Movement playback: frames stepped by time, passes looped or ended, each reported to its listeners.
#include "ArmatureAnimation.h"

#include "Armature.h"
#include "ArmatureData.h"
#include "EngineLog.h"
#include "HeldReference.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"

#include <algorithm>
#include <cmath>

ArmatureAnimation::ArmatureAnimation(Armature* armature) : m_armature(armature) {}

const ArmatureData* ArmatureAnimation::getAnimationData() const
{
    return m_armature ? m_armature->getArmatureData() : nullptr;
}

int ArmatureAnimation::getMovementCount() const
{
    const ArmatureData* data = getAnimationData();
    return data ? static_cast<int>(data->getMovements().size()) : 0;
}

void ArmatureAnimation::play(const std::string& movement, int, int, int loop, int)
{
    const ArmatureData* data = getAnimationData();
    // A missing armature and an unknown name both become -1, which start refuses after stopping
    // what played.
    if (!start(data ? data->movementIndex(movement) : -1, loop))
        EngineLog::log("armature: no movement %s", movement.c_str());
}

void ArmatureAnimation::playByIndex(int index, int, int, int loop, int)
{
    if (!start(index, loop))
        EngineLog::log("armature: no movement %d", index);
}

bool ArmatureAnimation::start(int index, int loop)
{
    // Stopping comes before the checks, so a refused index still ends the old movement. It also
    // raises the serial, which tells a show or completePass further up the stack that its movement
    // is over.
    stop();
    const ArmatureData* data = getAnimationData();
    if (!data || index < 0 || index >= getMovementCount())
        return false;
    const ArmatureMovementData& movement = data->getMovements()[static_cast<std::size_t>(index)];
    m_movement = movement.name;
    m_movementIndex = index;
    // Only -1 and 0 are special; another value, such as 3, loops for ever and is not a count of
    // passes.
    m_loop = loop == kLoopAsMovement ? movement.loop : loop != kLoopOnce;
    m_playing = true;
    m_elapsed = 0;
    // No real frame equals -1, so the next tick's show cannot mistake its frame for one already
    // reported.
    m_frame = -1;
    // The first frame shows at once; it is reported at the next tick.
    m_armature->applyFrame(index, 0);
    return true;
}

void ArmatureAnimation::stop()
{
    m_playing = false;
    ++m_serial;
}

void ArmatureAnimation::setSpeedScale(float speed)
{
    if (!std::isfinite(speed) || speed < 0) {
        EngineLog::log("armature: the speed factor %g is refused", static_cast<double>(speed));
        return;
    }
    m_speed = speed;
}

void ArmatureAnimation::update(float dt)
{
    if (!m_playing || m_paused || !m_armature)
        return;
    // A callback below may drop the last outside reference to this animation, whose members are
    // still read afterwards.
    HeldReference self(this);
    const ArmatureMovementData& movement = getAnimationData()->getMovements()[static_cast<std::size_t>(m_movementIndex)];
    const int frames = static_cast<int>(movement.frames.size());
    // Above zero, because parsing refuses a movement without frames or without a positive
    // duration; fmod and the division below depend on that.
    const double pass = static_cast<double>(movement.frameDuration) * frames;
    m_elapsed += static_cast<double>(dt) * m_speed;
    if (m_elapsed >= pass) {
        if (!m_loop) {
            // A long tick may have jumped past the last frame, so it is shown before the pass is
            // reported. Playing ends before the completion callbacks, which may therefore start
            // another movement without it being switched off afterwards.
            if (show(frames - 1)) {
                m_playing = false;
                completePass();
            }
            return;
        }
        // One pass is reported per tick, however long the tick.
        m_elapsed = std::fmod(m_elapsed, pass);
        // On false the armature may be gone, and with it the data that movement refers to, so
        // nothing below may run.
        if (!completePass())
            return;
    }
    // With three frames of 0.5 s, an elapsed time of 3.7 wraps at 1.5 to 0.7 and shows frame 1.
    // The min covers a quotient that rounds up to the frame count.
    show(std::min(frames - 1, static_cast<int>(m_elapsed / movement.frameDuration)));
}

bool ArmatureAnimation::show(int frame)
{
    // A frame that lasts several ticks is reported once. A looping movement of a single frame thus
    // reports that frame once per play, but still completes every pass.
    if (frame == m_frame)
        return true;
    const unsigned long serial = m_serial;
    m_frame = frame;
    m_armature->applyFrame(m_movementIndex, frame);
    m_onFrame.call();
    if (stillPlaying(serial) && m_scriptFrame)
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->callHandlerWithInt(m_scriptFrame, frame);
    return stillPlaying(serial) && m_armature;
}

bool ArmatureAnimation::completePass()
{
    const unsigned long serial = m_serial;
    const int movement = m_movementIndex;
    m_onComplete.call();
    // Compares the serial alone, since a movement played once has already cleared m_playing here
    // and stillPlaying would suppress its script handler.
    if (m_serial == serial && m_scriptComplete)
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->callHandlerWithInt(m_scriptComplete, movement);
    return stillPlaying(serial) && m_armature;
}
