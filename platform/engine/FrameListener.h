// Told around the visit of every drawn frame, so a renderer can attach to the Director without changing it.
#pragma once

class FrameListener {
public:
    virtual ~FrameListener() = default;
    // Before the running scene is visited.
    virtual void beginDraw() = 0;
    // After the visit.
    virtual void endDraw() = 0;
};
