// Fuzz target: an armature's XML description.
#include "ArmatureData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ArmatureData armature;
    std::string error;
    if (!armature.parse(reinterpret_cast<const char*>(data), size, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    // What was read holds together: every pose names a bone and a display it has.
    for (const ArmatureMovementData& movement : armature.getMovements()) {
        if (movement.frames.empty() || !(movement.frameDuration > 0))
            std::abort();
        for (const auto& frame : movement.frames)
            for (const ArmatureBonePose& pose : frame) {
                if (pose.bone >= armature.getBones().size())
                    std::abort();
                const int displays = static_cast<int>(armature.getBones()[pose.bone].displays.size());
                if (pose.display != ArmatureBonePose::kKeepDisplay && (pose.display < -1 || pose.display >= displays))
                    std::abort();
            }
    }
    return 0;
}
