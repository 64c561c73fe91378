// Fading out.
#include "FadeOut.h"

#include "Autoreleased.h"
#include "SceneNode.h"

// Derives the opacity from the remaining progress, cutting off fractions: 0.25 gives 191.
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

void FadeOut::update(float progress)
{
    if (m_target)
        m_target->setOpacity(static_cast<uint8_t>(255 * (1 - progress)));
}
