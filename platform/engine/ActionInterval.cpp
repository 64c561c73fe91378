// Interval actions: progress from the gathered time.
#include "ActionInterval.h"

// Gathers step times, ignoring negative ones, and turns them into progress: 0.5 s of a 2 s
// duration hands update 0.25, and starting again clears the sum.
void ActionInterval::startWithTarget(SceneNode* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
    m_done = false;
}

void ActionInterval::step(float dt)
{
    if (dt > 0)
        m_elapsed += dt;
    double duration = getDuration();
    float progress = 1;
    if (duration > 0 && m_elapsed + kTimeMargin < duration)
        progress = static_cast<float>(m_elapsed / duration);
    m_done = progress >= 1;
    update(progress);
}
