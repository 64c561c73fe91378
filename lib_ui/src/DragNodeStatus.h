// The drag state of a TQDragNode.
#pragma once

namespace TQEngine {

enum DragNodeStatus : int {
    DragNodeStatusNULL = 0,
    DragNodeStatusTimerStart,
    DragNodeStatusDragIng,
};

} // namespace TQEngine
