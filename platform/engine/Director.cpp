// The Director: scenes and frames.
#include "Director.h"

#include "AutoreleasePool.h"
#include "EngineLog.h"
#include "FrameListener.h"
#include "GLView.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SharedInstance.h"
#include "TouchDispatcher.h"

#include <algorithm>
#include <cmath>

// Drives the scenes of one shared Director. Scene calls change the stack at once but leave the
// scene to show in m_nextScene, which applySceneChange turns into the running scene during
// mainLoop. The stack, m_nextScene and m_runningScene each hold their own reference, so each
// releases its own. An end asked for during a frame waits for that same step, while outside a
// frame endNow tears everything down immediately.
struct Director::InstancePolicy {
    static Director* create() { return new Director(); }
    static void destroy(Director* director)
    {
        director->endNow();
        delete director;
    }
};

Director* Director::sharedDirector() { return SharedInstance<Director, InstancePolicy>::get(); }

void Director::purgeSharedDirector()
{
    Director* director = SharedInstance<Director, InstancePolicy>::peek();
    if (director && director->m_inFrame) {
        EngineLog::log("director: not purged during a frame");
        return;
    }
    SharedInstance<Director, InstancePolicy>::purge();
}

Director::Director() : m_touchDispatcher(std::make_unique<TouchDispatcher>())
{
    Scheduler::sharedScheduler()->setDrivenByDirector(true);
}

Director::~Director() = default;

Size Director::getWinSize() const
{
    if (!m_view)
        return Size();
    // A frame of 960 by 640 pixels at scale 2 gives 480 by 320 points.
    return m_view->getFrameSize() * (1 / getContentScaleFactor());
}

Size Director::getWinSizeInPixels() const { return m_view ? m_view->getFrameSize() : Size(); }

float Director::getContentScaleFactor() const
{
    return m_highResolution && m_view ? m_view->getContentScaleFactor() : 1.0f;
}

// The same flip serves both directions: in a window 320 points high, y 20 becomes 300 and 300
// becomes 20. Without a view the height is 0, so y is just negated.
Point Director::convertToGL(const Point& inView) const { return {inView.x, getWinSize().height - inView.y}; }

Point Director::convertToUI(const Point& gl) const { return {gl.x, getWinSize().height - gl.y}; }

void Director::setAnimationInterval(double seconds)
{
    // NaN fails this test too, so a refused value leaves the earlier interval in place.
    if (!(std::isfinite(seconds) && seconds > 0)) {
        EngineLog::log("director: animation interval %g refused", seconds);
        return;
    }
    m_animationInterval = seconds;
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        EngineLog::log("director: no scene to run");
        return;
    }
    // A pushed scene can wait on the stack before the first frame runs it, so both places are
    // checked.
    if (m_runningScene || !m_sceneStack.empty()) {
        EngineLog::log("director: a scene already runs; replace it instead");
        return;
    }
    // endNow handed the scheduler back, so a restart after the end has to claim it again;
    // startAnimation below restarts the frames.
    if (m_ended) {
        m_ended = false;
        Scheduler::sharedScheduler()->setDrivenByDirector(true);
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene)
        return;
    if (m_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    // Retained before the old top is released, so replacing a scene with itself cannot free it.
    scene->retain();
    m_sceneStack.back()->release();
    m_sceneStack.back() = scene;
    m_cleanupReplacedScene = true;
    setNextScene(scene);
}

void Director::pushScene(Scene* scene)
{
    if (!scene)
        return;
    scene->retain();
    m_sceneStack.push_back(scene);
    // The covered scene stays on the stack and may return, so its exit must not clean it up.
    m_cleanupReplacedScene = false;
    setNextScene(scene);
}

void Director::popScene()
{
    if (m_sceneStack.empty())
        return;
    // This drops only the stack's reference; a scene that is running is still held by
    // m_runningScene until its exit.
    m_sceneStack.back()->release();
    m_sceneStack.pop_back();
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    m_cleanupReplacedScene = true;
    setNextScene(m_sceneStack.back());
}

void Director::setNextScene(Scene* scene)
{
    // Retained first because the same scene may already be waiting. Several changes before one
    // step leave only the last one.
    scene->retain();
    if (m_nextScene)
        m_nextScene->release();
    m_nextScene = scene;
}

void Director::end()
{
    if (m_inFrame)
        m_endPending = true;
    else
        endNow();
}

void Director::applySceneChange()
{
    if (m_endPending) {
        m_endPending = false;
        endNow();
        return;
    }
    if (!m_nextScene)
        return;
    Scene* next = m_nextScene;
    // The waiting reference passes to m_runningScene below, so there is no further retain.
    m_nextScene = nullptr;
    Scene* previous = m_runningScene;
    // Reached when a scene is replaced by itself, or pushed over and popped back before the step:
    // it neither exits nor enters, and just the waiting reference is dropped.
    if (next == previous) {
        next->release();
        return;
    }
    // The new scene is set before the old one exits, so the old scene's exit already sees its successor.
    m_runningScene = next;
    if (previous) {
        previous->onExit();
        if (m_cleanupReplacedScene)
            previous->cleanup();
        previous->release();
    }
    if (m_runningScene == next)
        next->onEnter();
}

void Director::endNow()
{
    if (m_nextScene) {
        m_nextScene->release();
        m_nextScene = nullptr;
    }
    // The field is cleared before the exit, so code called from onExit finds no running scene.
    if (Scene* running = m_runningScene) {
        m_runningScene = nullptr;
        running->onExit();
        running->cleanup();
        running->release();
    }
    std::vector<Scene*> stack;
    // Emptied before the releases, so a scene destructor that asks the Director meets an empty
    // stack.
    stack.swap(m_sceneStack);
    for (Scene* scene : stack)
        scene->release();
    m_touchDispatcher->removeAllDelegates();
    m_endPending = false;
    m_ended = true;
    stopAnimation();
    Scheduler::sharedScheduler()->setDrivenByDirector(false);
}

void Director::mainLoop(float dt)
{
    if (m_ended || !m_animating || m_inFrame)
        return;
    // From here on end only marks itself pending, a purge is refused and a nested mainLoop returns
    // at once.
    m_inFrame = true;
    if (m_view)
        m_view->dispatchPendingInput();
    // A negative, infinite or NaN dt still ticks, but with 0 seconds.
    if (!m_paused)
        Scheduler::sharedScheduler()->tick(std::isfinite(dt) && dt > 0 ? dt : 0);
    applySceneChange();
    if (!m_ended)
        drawScene();
    // Drained after the visit, so objects autoreleased during this frame last through its drawing.
    AutoreleasePool::shared().drain();
    m_inFrame = false;
    ++m_frameCount;
}

void Director::drawScene()
{
    // Walked by index with the size read anew, because a listener added from a callback can move
    // the vector's storage.
    for (std::size_t i = 0; i < m_frameListeners.size(); ++i)
        m_frameListeners[i]->beginDraw();
    m_touchDispatcher->beginFrame();
    if (m_runningScene)
        m_runningScene->visit();
    m_touchDispatcher->endFrame();
    for (std::size_t i = 0; i < m_frameListeners.size(); ++i)
        m_frameListeners[i]->endDraw();
}

void Director::addFrameListener(FrameListener* listener)
{
    if (listener && std::find(m_frameListeners.begin(), m_frameListeners.end(), listener) == m_frameListeners.end())
        m_frameListeners.push_back(listener);
}

void Director::removeFrameListener(FrameListener* listener)
{
    m_frameListeners.erase(std::remove(m_frameListeners.begin(), m_frameListeners.end(), listener),
                           m_frameListeners.end());
}
