// Fuzz target: a skeleton's atlas and JSON, the bytes before the first zero byte being the atlas.
#include "SkeletonAtlas.h"
#include "SkeletonData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string atlasText = split == std::string::npos ? std::string() : input.substr(0, split);
    const std::string json = split == std::string::npos ? input : input.substr(split + 1);
    SkeletonAtlas atlas;
    std::string error;
    if (!atlas.parse(atlasText, &error) && error.empty())
        std::abort();
    SkeletonData skeleton;
    if (skeleton.parse(json, atlas, &error)) {
        // What was read holds together: every frame names a region, every event lies inside its animation.
        for (const SkeletalAnimationData& animation : skeleton.animations()) {
            for (const std::string& frame : animation.frames)
                if (!atlas.region(frame))
                    std::abort();
            for (const SkeletalEvent& event : animation.events)
                if (event.time < 0 || event.time > animation.duration)
                    std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
