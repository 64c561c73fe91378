// What a TQDragNode tells the code that uses it: the start of a drag and the drop.
#pragma once

#include "Geometry.h"

namespace TQEngine {

class TQDragNode;

class TQDragNodeDelegate {
public:
    virtual ~TQDragNodeDelegate() = default;
    virtual void onDragBegin(TQDragNode* node) = 0;
    // The drop point is the node's position on the scene's UI node when the finger left.
    virtual void onDragEnd(TQDragNode* node, const Point& dropPoint) = 0;
};

} // namespace TQEngine
