// The nine-patch frames that widgets draw around themselves: loading a pair of skin files and fitting the frame
// to the node's rectangle, (0, height, width, height) in pixels.
#pragma once

#include "Geometry.h"

class TQPoint9Atlas;
class TQString;

namespace TQEngine {

class TQNinePatchFrame {
public:
    // A new frame fitted to the node's size in pixels, or null when a file is not given or the pair does not
    // load. The caller owns the frame.
    static TQPoint9Atlas* load(const char* png, const char* txt, const Size& nodePixels);
    // Nothing for a null frame.
    static void fit(TQPoint9Atlas* frame, const Size& nodePixels);
    // The resolved files of the skin "kernal/9Atlas<type>" (".png" and ".txt", autoreleased); false when either
    // is missing.
    static bool skinFiles(unsigned int type, TQString** png, TQString** txt);
};

} // namespace TQEngine
