// The instant flip.
#include "FlipX.h"

#include "Autoreleased.h"
#include "SceneNode.h"

// Updating ignores progress and sets the stored flag, so repeating it is harmless.
FlipX* FlipX::create(bool flipped) { return autoreleased(new FlipX(flipped)); }

void FlipX::update(float)
{
    if (m_target)
        m_target->setFlipX(m_flipped);
}
