// The owned frame of a widget.
#include "TQFrameSlot.h"

#include "EngineObject.h"
#include "TQNinePatchFrame.h"
#include "TQPoint9Atlas.h"

namespace TQEngine {

// Holds at most one nine-patch frame: loading replaces it, fit follows the node's size, and
// destruction releases it.
TQFrameSlot::~TQFrameSlot() { engineSafeRelease(m_frame); }

void TQFrameSlot::setWithFiles(const char* png, const char* txt, const Size& nodePixels)
{
    if (!png || !txt)
        return;
    // Released first, since the next line overwrites the only pointer to the old frame.
    engineClear(m_frame);
    m_frame = TQNinePatchFrame::load(png, txt, nodePixels);
}

void TQFrameSlot::fit(const Size& nodePixels) { TQNinePatchFrame::fit(m_frame, nodePixels); }

void TQFrameSlot::draw() const
{
    if (m_frame)
        m_frame->draw();
}

} // namespace TQEngine
