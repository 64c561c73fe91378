// Jumps.
#include "JumpBy.h"

#include "Autoreleased.h"

#include <cmath>

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned int jumps)
{
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

Point JumpBy::offsetAt(float progress) const
{
    // Each jump is the parabola 4·h·f·(1 − f) over its own fraction f of the way.
    float fraction = std::fmod(progress * static_cast<float>(m_jumps), 1.0f);
    float lift = m_height * 4 * fraction * (1 - fraction);
    return {m_delta.x * progress, lift + m_delta.y * progress};
}
