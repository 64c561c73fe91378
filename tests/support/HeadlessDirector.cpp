// The tests' headless Director.
#include "HeadlessDirector.h"

#include "AutoreleasePool.h"
#include "Director.h"
#include "GLView.h"
#include "Scene.h"
#include "Scheduler.h"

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
    for (int i = 0; i < frames; ++i)
        director()->mainLoop(kFrameTime);
}

void HeadlessDirector::touch(TouchPhase phase, const Point& point, int id)
{
    // The view takes frame pixels, as a device delivers them.
    float x = point.x * m_contentScale;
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
    step();
    touchEnded(point, id);
    step();
}

void HeadlessDirector::typeText(const std::string& text) { view()->handleInsertText(text); }

void HeadlessDirector::pressDelete() { view()->handleDeleteBackward(); }
