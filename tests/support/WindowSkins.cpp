// Window skins for tests.
#include "WindowSkins.h"

#include <cstdint>

namespace {
// Writes single-colour PNGs from a table, and one text layout, into the resource folder of
// temporary roots. The constructor fills the object's own roots through the static write(), which
// equally fills roots that a test owns. Either way one file can be held back, so a test can try a
// window without it.
struct Skin {
    const char* name;
    int width;
    int height;
    uint32_t colour;
};

// Close buttons of 40x40 pixels (20x20 points at the 0.5 scale of pictures), the frame, the title bar.
const Skin kSkins[] = {
    {"kernal/b_close.png", 40, 40, 0xcc3333ffu}, {"kernal/s_close.png", 40, 40, 0x992222ffu},
    {"kernal/1035.png", 40, 40, 0x3333ccffu},    {"kernal/9Atlas14.png", 30, 30, 0x808080ffu},
    {"kernal/bar5-mid.png", 8, 24, 0x446688ffu}, {"kernal/bar5-right.png", 12, 24, 0x224466ffu},
};
const char* const kFrameLayout = "kernal/9Atlas14.txt";
} // namespace

const std::vector<std::string>& WindowSkins::requiredFiles()
{
    // The two "bar5" pictures are written but not listed, so a test looping over this list never
    // leaves them out.
    static const std::vector<std::string> files = {"kernal/b_close.png", "kernal/s_close.png", "kernal/1035.png",
                                                   "kernal/9Atlas14.png", kFrameLayout};
    return files;
}

WindowSkins::WindowSkins(const std::string& missing) { write(m_roots, missing); }

void WindowSkins::write(const TempResourceRoots& roots, const std::string& missing)
{
    for (const Skin& skin : kSkins) {
        if (missing == skin.name)
            continue;
        uint32_t colour = skin.colour;
        roots.writeResource(skin.name, pngBytes(skin.width, skin.height, [colour](int, int) { return colour; }));
    }
    // The layout is text and has no row in the picture table, so it needs its own check.
    if (missing != kFrameLayout)
        roots.writeResource(kFrameLayout, "left = 10\nright = 10\ntop = 10\nbottom = 10\n");
}
