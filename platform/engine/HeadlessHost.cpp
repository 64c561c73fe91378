// The host's C interface to the loaded copy of the engine.
#include "HeadlessHost.h"

#include "Application.h"
#include "Director.h"
#include "EngineLog.h"
#include "EngineObject.h"
#include "GLView.h"
#include "PathResolver.h"
#include "SoftwareRenderer.h"

namespace {
// The C functions pass each call on to the engine's shared objects and turn results into 0 or 1.
// Touches, text and deletions only enter the GLView's queue, so they take effect when the Director
// next drains it at the start of a frame, not during the call itself.
void setRoot(PathResolver::Root root, const char* directory)
{
    if (directory && *directory)
        PathResolver::shared().setRoot(root, directory);
}
} // namespace

extern "C" {
void qel_headless_set_roots(const char* resources, const char* store, const char* download)
{
    setRoot(PathResolver::Resources, resources);
    setRoot(PathResolver::Store, store);
    setRoot(PathResolver::Download, download);
}

void qel_headless_set_content_scale(float scale) { GLView::sharedOpenGLView()->setContentScaleFactor(scale); }

void qel_headless_set_log_sink(qel_headless_log_sink sink, void* context)
{
    // A null sink is replaced by an empty one; wrapped in the lambda below, it would be called
    // through a null pointer.
    if (!sink) {
        EngineLog::setSink({});
        return;
    }
    // The lambda copies both pointers, so the context must stay valid while the sink is set. The
    // text pointer is good only during the call, and a sink that keeps the line must copy it.
    EngineLog::setSink([sink, context](const std::string& line) { sink(line.c_str(), context); });
}

int qel_headless_step(float seconds)
{
    Director* director = Director::sharedDirector();
    // Whether a frame was drawn is read from the counter: 41 before and 42 after gives 1, an
    // unchanged count gives 0.
    const unsigned long long before = director->getFrameCount();
    director->mainLoop(seconds);
    return director->getFrameCount() != before ? 1 : 0;
}

int qel_headless_is_animating()
{
    const Director* director = Director::sharedDirector();
    return director->isAnimating() && !director->hasEnded() ? 1 : 0;
}

unsigned long long qel_headless_frame_count() { return Director::sharedDirector()->getFrameCount(); }

int qel_headless_has_running_scene() { return Director::sharedDirector()->getRunningScene() ? 1 : 0; }

void qel_headless_touch(int phase, float x, float y)
{
    // The array order fixes the numbers callers use: 0 began, 1 moved, 2 ended, 3 cancelled. Other
    // values are ignored before the array is indexed.
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled};
    if (phase < 0 || phase > 3)
        return;
    // One fixed id means one finger, so a second began before an end or cancel is ignored by the
    // view.
    const int id = 0;
    // Callers give window points, but the view's queue holds pixels: at scale 2, x 50 is queued as
    // 100, and delivery divides by the Director's scale.
    const float scale = GLView::sharedOpenGLView()->getContentScaleFactor();
    const float xs[] = {x * scale};
    const float ys[] = {y * scale};
    GLView::sharedOpenGLView()->handleTouches(phases[phase], 1, &id, xs, ys);
}

void qel_headless_insert_text(const char* text)
{
    // The view takes a std::string, which cannot be built from a null pointer.
    if (text)
        GLView::sharedOpenGLView()->handleInsertText(text);
}

void qel_headless_delete_backward() { GLView::sharedOpenGLView()->handleDeleteBackward(); }

void qel_headless_enter_background()
{
    if (Application* application = Application::sharedApplication())
        application->didEnterBackground();
}

void qel_headless_enter_foreground()
{
    if (Application* application = Application::sharedApplication())
        application->willEnterForeground();
}

int qel_headless_save_screenshot(const char* path)
{
    // The null test comes first, so no path means 0 without asking the renderer for its frame.
    return path && SoftwareRenderer::shared()->frame().saveToPng(path) ? 1 : 0;
}

unsigned long long qel_headless_live_objects() { return EngineObject::liveCount(); }
}
