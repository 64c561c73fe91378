// The renderer attached for a test.
#include "FrameCapture.h"

#include "SoftwareRenderer.h"

// Lends the shared renderer this object's recorder before attaching it; the destructor takes the
// recorder back before purging, so no pointer to it outlives it.
FrameCapture::FrameCapture()
{
    SoftwareRenderer* renderer = SoftwareRenderer::shared();
    renderer->setRecorder(&m_recorder);
    renderer->attachToDirector();
}

FrameCapture::~FrameCapture()
{
    SoftwareRenderer::shared()->setRecorder(nullptr);
    SoftwareRenderer::purgeShared();
}

const Image& FrameCapture::frame() const { return SoftwareRenderer::shared()->frame(); }
