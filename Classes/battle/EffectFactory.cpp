// The effect factory.
#include "EffectFactory.h"

#include "Geometry.h"
#include "SaturatingCast.h"
#include "TQAnimationFactory.h"
#include "TQString.h"

#include <cmath>
#include <limits>

// Turns a design-table text into a frame animation. The text is parsed as a point, both
// coordinates are checked against the integer types they will become, and the numeric overload
// passes them to the shared animation factory. A null result means no animation, so callers have
// to test for it.
EffectFactory* EffectFactory::_singleton = nullptr;

namespace {
// True when the truncated value lies in Int's range, so the conversion is exact.
template <class Int>
bool convertsTo(float value)
{
    if (!std::isfinite(value))
        return false;
    const double whole = std::trunc(static_cast<double>(value));
    // The check is made on the truncated value: for unsigned, -0.7 becomes 0 and passes, while -1
    // fails.
    return whole >= static_cast<double>(std::numeric_limits<Int>::lowest()) &&
           whole <= static_cast<double>(std::numeric_limits<Int>::max());
}
} // namespace

TQAnimation* EffectFactory::effect(const TQString* text, EnumFrameAnchor anchor)
{
    if (!text)
        return nullptr;
    const Point reference = PointFromString(text->toStdString());
    if (reference == Point(0, 0))
        return nullptr;
    if (!convertsTo<int>(reference.x) || !convertsTo<unsigned int>(reference.y))
        return nullptr;
    return effect(saturatingCast<int>(reference.x), saturatingCast<unsigned int>(reference.y), anchor);
}

TQAnimation* EffectFactory::effect(int group, unsigned int animation, EnumFrameAnchor anchor)
{
    return TQAnimationFactory::getSingleton()->generateAnimationFormPlist(group, animation, anchor);
}
