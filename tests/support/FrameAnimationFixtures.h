// The frame-animation test groups that platform/core/test/data/make_animation_fixtures.py writes, copied into
// temporary resource roots under the animation folder, for the tests of every layer that plays animations.
//
// Group 1: animation 1, four untrimmed 64x32 frames of 0.1 s on strip.png (quadrants: top left in the frame's
// colour red, green, blue, yellow; top right white, bottom left cyan, bottom right magenta); 2, two trimmed
// 64x32 frames in a 100x60 source box at offset (10, -5), source box in use; 3, a missing picture; 4, two frames
// of duration 0; 5, an upright and a turned frame of sheet.plist (8x4, red quadrant top left); 6, a frame past
// its picture's edge. Group 2: animation 1, one 8x8 frame on other.png. Group 3: a malformed file.
#pragma once

#include "TQAnimationFactory.h"
#include "TempDir.h"
#include "TempResourceRoots.h"

#include <cstdint>
#include <string>
#include <vector>

inline void writeFrameAnimationFixtures(const TempResourceRoots& roots)
{
    const std::string from = std::string(QEL_SOURCE_DIR) + "/platform/core/test/data/animation/";
    for (const char* file : {"1.plist", "2.plist", "3.plist", "strip.png", "other.png", "sheet.plist", "sheet.png"})
        roots.writeResource(std::string(TQAnimationFactory::kFolder) + file, readWholeFile(from + file));
}

// The fixture frames' quadrant colours (0xRRGGBBAA): the frame colours of strip.png, then white, cyan, magenta.
inline const std::vector<uint32_t>& frameAnimationColours()
{
    static const std::vector<uint32_t> colours = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff,
                                                  0xffffffff, 0x00ffffff, 0xff00ffff};
    return colours;
}
