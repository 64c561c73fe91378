// The clipping node.
#include "TQScissorNode.h"

#include "Director.h"
#include "TQDraw.h"

namespace TQEngine {

// Limits drawing of the node's whole subtree to a scissor rectangle, pushed before the base visit
// and popped after it.
TQ_RUNTIME_CLASS_RECORD(TQScissorNode, TQNode);

TQScissorNode* TQScissorNode::scissor() { return autoreleasedAfterInit(new TQScissorNode()); }

Rect TQScissorNode::clipRectInPixels() const
{
    Point origin = convertToWorldSpace(Point());
    const float scale = Director::sharedDirector()->getContentScaleFactor();
    // The world origin is in points, so it is scaled here; the size is read in pixels already.
    if (scale != 1)
        origin = Point(origin.x * scale, origin.y * scale);
    const Size size = getContentSizeInPixels();
    return Rect(origin.x, origin.y, size.width * getScaleX(), size.height * getScaleY());
}

void TQScissorNode::visit()
{
    TQDraw::pushScissor(clipRectInPixels());
    TQNode::visit();
    TQDraw::popScissor();
}

} // namespace TQEngine
