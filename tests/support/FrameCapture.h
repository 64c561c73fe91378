// Attaches the shared software renderer to the Director with a draw recorder, for one test. Declare it
// after the HeadlessDirector, so it goes first.
#pragma once

#include "DrawRecorder.h"

class Image;

class FrameCapture {
public:
    FrameCapture();
    // Detaches and frees the shared renderer.
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // The primitives of the last drawn frame.
    const DrawRecorder& recorder() const { return m_recorder; }
    const Image& frame() const;

private:
    DrawRecorder m_recorder;
};
