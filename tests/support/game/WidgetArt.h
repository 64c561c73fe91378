// The pictures the game's widgets load, written into temporary resource roots: the message box's frame, close
// button and button skins, and the guide overlay's marker, pointer and portrait. One picture can be left out.
#pragma once

#include "TempResourceRoots.h"

#include <string>
#include <vector>

namespace widgetart {

// Relative name and size in pixels.
struct Picture {
    const char* name;
    int width;
    int height;
};

inline const std::vector<Picture>& messageBoxPictures()
{
    static const std::vector<Picture> pictures = {
        {"img/img402036.png", 300, 200}, {"img/img10905.png", 40, 40}, {"img/img10992.png", 80, 40},
        {"img/img10993.png", 80, 40},    {"img/img9956.png", 40, 20},  {"img/img9971.png", 40, 20},
    };
    return pictures;
}

inline const std::vector<Picture>& guidePictures()
{
    static const std::vector<Picture> pictures = {
        {"img/6085.png", 20, 20}, {"img/1115.png", 16, 24}, {"npc/601.png", 60, 80}};
    return pictures;
}

inline void writePictures(const TempResourceRoots& roots, const std::vector<Picture>& pictures,
                          const std::string& missing = std::string())
{
    for (const Picture& picture : pictures)
        if (missing != picture.name)
            roots.writePng(picture.name, picture.width, picture.height, [](int, int) { return 0x3060c0ffu; });
}

} // namespace widgetart
