// Fading in.
#include "FadeIn.h"

#include "Autoreleased.h"
#include "SceneNode.h"

// Derives the opacity from progress alone, cutting off fractions: 0.5 gives 127.
FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

void FadeIn::update(float progress)
{
    if (m_target)
        m_target->setOpacity(static_cast<uint8_t>(255 * progress));
}
