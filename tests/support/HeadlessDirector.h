// A headless Director for tests: a window of 667x375 points (667x375 pixels at content scale 1, 1334x750 at 2),
// frame stepping at a fixed 1/60 s, touches injected in screen points, typing and the delete key.
#pragma once

#include "Geometry.h"
#include "TouchEvent.h"

#include <functional>
#include <string>

class Director;
class GLView;
class Scene;

class HeadlessDirector {
public:
    static constexpr float kFrameTime = 1.0f / 60;
    static constexpr float kWidthInPoints = 667;
    static constexpr float kHeightInPoints = 375;

    explicit HeadlessDirector(float contentScale = 1);
    // Ends the Director, frees it, the view and the scheduler, and drains the autorelease pool.
    ~HeadlessDirector();
    HeadlessDirector(const HeadlessDirector&) = delete;
    HeadlessDirector& operator=(const HeadlessDirector&) = delete;

    Director* director() const;
    GLView* view() const;

    // Runs a new scene (or the given one) and steps one frame, so it is running and drawn.
    Scene* runScene(Scene* scene = nullptr);
    void step(int frames = 1);
    // Steps frames until the condition holds (tested before each frame, so one that holds costs none) and
    // answers true; once more than limitSeconds of frames have passed without it, fails the test naming what
    // it waited for and the simulated time, and answers false. So a stall fails instead of hanging.
    bool runUntil(const std::function<bool()>& condition, const std::string& what, float limitSeconds = 10);
    // The frames stepped through this Director, each 1/60 s.
    double simulatedSeconds() const { return m_frames * static_cast<double>(kFrameTime); }
    // Called before every frame it steps (a test's stand-in for a worker, such as the background loader under
    // manual control); empty for none.
    void setBeforeFrame(std::function<void()> hook) { m_beforeFrame = std::move(hook); }

    // Screen points, y down from the window's top left; delivered at the start of the next frame.
    void touchBegan(const Point& point, int id = 0);
    void touchMoved(const Point& point, int id = 0);
    void touchEnded(const Point& point, int id = 0);
    void touchCancelled(const Point& point, int id = 0);
    // Began, then ended at the same point, each followed by a frame.
    void tap(const Point& point, int id = 0);

    void typeText(const std::string& text);
    void pressDelete();

    void touch(TouchPhase phase, const Point& point, int id = 0);

private:
    float m_contentScale;
    unsigned long long m_frames = 0;
    std::function<void()> m_beforeFrame;
};
