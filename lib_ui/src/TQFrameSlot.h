// The optional nine-patch frame a widget owns and draws under its content, fitted to the node's pixel rectangle.
#pragma once

#include "Geometry.h"

class TQPoint9Atlas;

namespace TQEngine {

class TQFrameSlot {
public:
    TQFrameSlot() = default;
    // Releases the frame.
    ~TQFrameSlot();
    TQFrameSlot(const TQFrameSlot&) = delete;
    TQFrameSlot& operator=(const TQFrameSlot&) = delete;

    // Nothing unless both files are given; otherwise the old frame goes, and a pair that does not load leaves
    // no frame.
    void setWithFiles(const char* png, const char* txt, const Size& nodePixels);
    // The frame, if any, follows a new node size.
    void fit(const Size& nodePixels);
    void draw() const;
    bool isSet() const { return m_frame != nullptr; }

private:
    TQPoint9Atlas* m_frame = nullptr;
};

} // namespace TQEngine
