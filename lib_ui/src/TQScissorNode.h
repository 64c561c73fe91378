// A node that clips its children to its own rectangle: its world origin and its pixel size times its own scale
// (the parents' scales are not applied).
#pragma once

#include "TQNode.h"

namespace TQEngine {

class TQScissorNode : public TQNode {
public:
    static TQRuntimeClass classTQScissorNode;

    // A new node after its init, autoreleased; null when init fails.
    static TQScissorNode* scissor();
    TQRuntimeClass* getRuntimeClass() const override { return &classTQScissorNode; }
    // The clip rectangle in world pixels.
    Rect clipRectInPixels() const;
    void visit() override;
};

} // namespace TQEngine
