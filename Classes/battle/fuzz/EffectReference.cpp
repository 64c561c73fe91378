// Fuzzes the effect factory's reading of an animation reference ("{group,animation}" from a design table): any
// text is converted to a group and an animation id only where whole numbers of their types stand for it, so the
// sanitizers never see an out-of-range float conversion; no animation file exists, so every answer is null.
#include "EffectFactory.h"
#include "FuzzQuietLog.h"
#include "TQString.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256)
        return 0;
    FuzzQuietLog quiet;
    const TQString text(std::string(reinterpret_cast<const char*>(data), size));
    if (EffectFactory::getSingleton()->effect(&text, EnumFrameAnchorCenter))
        __builtin_trap();
    return 0;
}
