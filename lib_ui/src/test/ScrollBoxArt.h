// The slider and page-dot pictures the scroll-box tests draw with, written into temporary resource roots: slider
// caps and bodies of 1x3 (horizontal) and 3x1 (vertical) pixels, other-page dots of 10x10 and current-page dots
// of 14x14, each in a colour of its own.
#pragma once

#include "TempResourceRoots.h"

#include <cstdint>
#include <string>

inline constexpr uint32_t kSliderStartColor = 0xff0000ff;
inline constexpr uint32_t kSliderMiddleColor = 0x00ff00ff;
inline constexpr uint32_t kSliderEndColor = 0x0000ffff;
inline constexpr uint32_t kOtherDotColor = 0x808080ff;
inline constexpr uint32_t kCurrentDotColor = 0xffffffff;

inline void writeScrollBoxArt(const TempResourceRoots& roots)
{
    const uint32_t colors[] = {kSliderStartColor, kSliderMiddleColor, kSliderEndColor};
    const char* const parts[] = {"up", "mid", "down"};
    for (int i = 0; i < 3; ++i) {
        const uint32_t color = colors[i];
        auto fill = [color](int, int) { return color; };
        roots.writePng(std::string("kernal/h-slider-") + parts[i] + ".png", 1, 3, fill);
        roots.writePng(std::string("kernal/v-slider-") + parts[i] + ".png", 3, 1, fill);
    }
    roots.writePng("kernal/page-other.png", 10, 10, [](int, int) { return kOtherDotColor; });
    roots.writePng("kernal/page-current.png", 14, 14, [](int, int) { return kCurrentDotColor; });
}
