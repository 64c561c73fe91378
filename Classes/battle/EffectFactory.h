// Frame animations named by design-table texts: "{group,animation}" becomes the engine-core animation.
#pragma once

#include "EnumFrameAnchor.h"
#include "SharedInstance.h"

class TQAnimation;
class TQString;

class EffectFactory {
public:
    static EffectFactory* _singleton;
    // Made at first use.
    static EffectFactory* getSingleton() { return Singleton::get(); }
    // Deletes the factory when there is one; the next getSingleton makes a new one.
    static void purgeSingleton() { Singleton::purge(); }

    EffectFactory() = default;
    EffectFactory(const EffectFactory&) = delete;
    EffectFactory& operator=(const EffectFactory&) = delete;

    // The text is a point "{group,animation}". Null for a null text, a text that reads as the point (0, 0) (an
    // unreadable one too), and numbers no whole group or animation id stands for: not finite, or outside the
    // int range (group) or the unsigned range (animation) once truncated.
    TQAnimation* effect(const TQString* text, EnumFrameAnchor anchor);
    // A new autoreleased animation of the group's id, or null.
    TQAnimation* effect(int group, unsigned int animation, EnumFrameAnchor anchor);

private:
    using Singleton = SharedInstance<EffectFactory, SharedInstancePolicy<EffectFactory>, &_singleton>;
};
