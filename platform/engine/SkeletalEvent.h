// One event of a skeletal animation: a name and its values, reported when the animation passes its time.
#pragma once

#include <string>

struct SkeletalEvent {
    std::string name;
    // Seconds from the animation's start.
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};
