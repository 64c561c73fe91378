// Runs the scenes headless: the window in points and pixels, the scene stack, and the frame, always in this
// order: queued input, the scheduler tick, the scene change asked for since the last frame, the visit of the
// running scene, the autorelease pool.
#pragma once

#include "Geometry.h"

#include <memory>
#include <vector>

class FrameListener;
class GLView;
class Scene;
class TouchDispatcher;

class Director {
public:
    enum class Projection { TwoD, ThreeD };

    static Director* sharedDirector();
    // Ends the Director at once and frees it; refused during a frame.
    static void purgeSharedDirector();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The view is not owned (the shared view lives on its own).
    void setOpenGLView(GLView* view) { m_view = view; }
    GLView* getOpenGLView() const { return m_view; }

    // Points: the view's frame size divided by the content scale factor; zero without a view.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    // 1, or the view's content scale while the high-resolution mode is on.
    float getContentScaleFactor() const;
    void setHighResolutionEnabled(bool enabled) { m_highResolution = enabled; }
    bool isHighResolutionEnabled() const { return m_highResolution; }
    // Screen points (y down) to GL points (y up) and back.
    Point convertToGL(const Point& inView) const;
    Point convertToUI(const Point& gl) const;

    // Rendering settings, recorded for a renderer to follow.
    void setProjection(Projection projection) { m_projection = projection; }
    Projection getProjection() const { return m_projection; }
    void setDepthTest(bool on) { m_depthTest = on; }
    bool isDepthTestEnabled() const { return m_depthTest; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    // After a lost GL context: the settings are applied again.
    void setGLDefaultValues() { ++m_glDefaultResets; }
    int getGLDefaultResets() const { return m_glDefaultResets; }

    // Scene changes take effect at the next frame's scene-change step, never inside the call. The first scene
    // comes with runWithScene, which is refused while a scene runs or waits; replaceScene frees the replaced
    // scene's actions and selectors, pushScene keeps the covered scene, popScene returns to it (popping the
    // last scene ends the Director).
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return m_runningScene; }
    unsigned int sceneStackDepth() const { return static_cast<unsigned int>(m_sceneStack.size()); }

    // Paused: frames go on but the scheduler does not tick.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // Stopped: no frame at all until the animation starts again.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Exits and frees every scene and stops the frames; during a frame it happens at its scene-change step.
    void end();
    bool hasEnded() const { return m_ended; }

    // One frame of dt seconds.
    void mainLoop(float dt);
    bool isInFrame() const { return m_inFrame; }
    unsigned long long getFrameCount() const { return m_frameCount; }

    // Listeners are not owned; each is told once per drawn frame, in the order they were added.
    void addFrameListener(FrameListener* listener);
    void removeFrameListener(FrameListener* listener);

    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }

private:
    // How the shared instance is made and freed.
    struct InstancePolicy;

    Director();
    ~Director();

    void setNextScene(Scene* scene);
    void applySceneChange();
    void endNow();
    void drawScene();

    GLView* m_view = nullptr;
    bool m_highResolution = false;
    Projection m_projection = Projection::ThreeD;
    bool m_depthTest = true;
    double m_animationInterval = 1.0 / 60;
    int m_glDefaultResets = 0;

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    std::vector<Scene*> m_sceneStack;
    bool m_cleanupReplacedScene = false;
    bool m_endPending = false;
    bool m_ended = false;

    bool m_paused = false;
    bool m_animating = true;
    bool m_inFrame = false;
    unsigned long long m_frameCount = 0;

    std::vector<FrameListener*> m_frameListeners;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
};
