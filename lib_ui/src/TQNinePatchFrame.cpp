// Nine-patch frames of widgets.
#include "TQNinePatchFrame.h"

#include "TQPath.h"
#include "TQPoint9Atlas.h"

#include <string>

namespace TQEngine {

// Builds frames from a skin's image and text file and stretches them over a widget, with skinFiles
// giving the paths that load takes.
TQPoint9Atlas* TQNinePatchFrame::load(const char* png, const char* txt, const Size& nodePixels)
{
    if (!png || !txt)
        return nullptr;
    auto* frame = new TQPoint9Atlas();
    if (!frame->initWithFile(png, txt)) {
        frame->release();
        return nullptr;
    }
    fit(frame, nodePixels);
    return frame;
}

void TQNinePatchFrame::fit(TQPoint9Atlas* frame, const Size& nodePixels)
{
    // The rectangle's y is the node's height: a 200 by 50 node gives (0, 50, 200, 50).
    if (frame)
        frame->setRect(Rect(0, nodePixels.height, nodePixels.width, nodePixels.height));
}

bool TQNinePatchFrame::skinFiles(unsigned int type, TQString** png, TQString** txt)
{
    // Type 3 gives "kernal/9Atlas3.png" and "kernal/9Atlas3.txt".
    std::string skin = "kernal/9Atlas" + std::to_string(type);
    *png = TQPath::getResourceFile((skin + ".png").c_str());
    *txt = TQPath::getResourceFile((skin + ".txt").c_str());
    return *png && *txt;
}

} // namespace TQEngine
