// The tests' headless Director.
#include "HeadlessDirector.h"

#include "AutoreleasePool.h"
#include "Director.h"
#include "GLView.h"
#include "Scene.h"
#include "Scheduler.h"

#include <gtest/gtest.h>

#include <cstdio>

// Drives the shared Director, view and scheduler by hand, so one instance at a time should live.
// The view gets its pixel size and scale before the Director receives it. Every frame goes through
// step, which runScene, runUntil and tap build on, while touches and text go straight to the view.
HeadlessDirector::HeadlessDirector(float contentScale) : m_contentScale(contentScale)
{
    GLView* glView = GLView::sharedOpenGLView();
    glView->setFrameSize(kWidthInPoints * contentScale, kHeightInPoints * contentScale);
    glView->setContentScaleFactor(contentScale);
    Director* d = Director::sharedDirector();
    d->setOpenGLView(glView);
    d->setHighResolutionEnabled(true);
}

HeadlessDirector::~HeadlessDirector()
{
    // The first drain runs while the scheduler still exists, for objects whose release may reach
    // it; the second takes what purging the scheduler leaves in the pool.
    Director::purgeSharedDirector();
    AutoreleasePool::shared().drain();
    Scheduler::purgeSharedScheduler();
    AutoreleasePool::shared().drain();
    GLView::purgeSharedOpenGLView();
}

Director* HeadlessDirector::director() const { return Director::sharedDirector(); }

GLView* HeadlessDirector::view() const { return GLView::sharedOpenGLView(); }

Scene* HeadlessDirector::runScene(Scene* scene)
{
    if (!scene)
        scene = Scene::node();
    director()->runWithScene(scene);
    step();
    return scene;
}

void HeadlessDirector::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // The hook runs ahead of the main loop, so its effects are there for the same frame. The
        // count rises afterwards, so simulatedSeconds read inside the hook or the frame covers
        // just the finished frames.
        if (m_beforeFrame)
            m_beforeFrame();
        director()->mainLoop(kFrameTime);
        ++m_frames;
    }
}

bool HeadlessDirector::runUntil(const std::function<bool()>& condition, const std::string& what, float limitSeconds)
{
    // Counted in frames, so the limit is the same whatever the float sum of 1/60 s would round to.
    const double limitFrames = static_cast<double>(limitSeconds) / kFrameTime;
    // The condition is tested before the limit, so one that comes true on the last allowed frame
    // still passes: 10 s allows 600 frames. A limit of 0 tests it once and steps nothing.
    for (unsigned long long waited = 0; !condition(); ++waited) {
        if (static_cast<double>(waited) >= limitFrames) {
            char now[64];
            std::snprintf(now, sizeof now, "%.3f s (frame %llu)", simulatedSeconds(), m_frames);
            ADD_FAILURE() << "still waiting for " << what << " after " << limitSeconds << " s; the simulated time is "
                          << now;
            return false;
        }
        step();
    }
    return true;
}

void HeadlessDirector::touch(TouchPhase phase, const Point& point, int id)
{
    // The view takes frame pixels, as a device delivers them.
    float x = point.x * m_contentScale;
    // At content scale 2, the point (100, 50) reaches the view as (200, 100).
    float y = point.y * m_contentScale;
    view()->handleTouches(phase, 1, &id, &x, &y);
}

void HeadlessDirector::touchBegan(const Point& point, int id) { touch(TouchPhase::Began, point, id); }

void HeadlessDirector::touchMoved(const Point& point, int id) { touch(TouchPhase::Moved, point, id); }

void HeadlessDirector::touchEnded(const Point& point, int id) { touch(TouchPhase::Ended, point, id); }

void HeadlessDirector::touchCancelled(const Point& point, int id) { touch(TouchPhase::Cancelled, point, id); }

void HeadlessDirector::tap(const Point& point, int id)
{
    touchBegan(point, id);
    // Gives the touch a frame of its own, so that its start and end do not fall into the same one.
    step();
    touchEnded(point, id);
    step();
}

void HeadlessDirector::typeText(const std::string& text) { view()->handleInsertText(text); }

void HeadlessDirector::pressDelete() { view()->handleDeleteBackward(); }
