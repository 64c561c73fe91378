// The ".json" file of a skeleton: the figure's size (in the picture's pixels) and its animations, each with a
// duration, the atlas regions it shows in turn and its events:
//
//     {"width": 64, "height": 96,
//      "animations": [{"name": "walk", "duration": 0.8, "frames": ["walk-1", "walk-2"],
//                      "events": [{"time": 0.4, "name": "step", "int": 1, "float": 0.5, "string": "left"}]}]}
#pragma once

#include "SkeletalEvent.h"

#include <string>
#include <vector>

class SkeletonAtlas;

struct SkeletalAnimationData {
    std::string name;
    float duration = 0;
    // Region names, each shown for an equal share of the duration; none: the figure's rest picture.
    std::vector<std::string> frames;
    // In the order of their times.
    std::vector<SkeletalEvent> events;
};

class SkeletonData {
public:
    // Nesting deeper than this is refused before it is built.
    static constexpr int kMaxDepth = 16;

    // False, with the reason in *error, for a text that is not such a file or names a region the atlas lacks.
    // Never throws.
    bool parse(const std::string& json, const SkeletonAtlas& atlas, std::string* error);

    float width() const { return m_width; }
    float height() const { return m_height; }
    const std::vector<SkeletalAnimationData>& animations() const { return m_animations; }
    // The place of the animation of the name, or -1.
    int indexOf(const std::string& name) const;

private:
    float m_width = 0;
    float m_height = 0;
    std::vector<SkeletalAnimationData> m_animations;
};
