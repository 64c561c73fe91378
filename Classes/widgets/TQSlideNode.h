// The tutorial overlay: made with a target, it darkens what lies around the target, pulses a tint over it, a
// marker at its centre and a pointer at one side, shows a hint bubble, swallows touches outside the target,
// closes windows and message boxes that cover it and goes when the target leaves; made without one, a bare
// full-screen touch reporter.
#pragma once

#include "SlideTouchPhase.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

// Answers the node's runtime-class record. The overlay compares touches with the target's world rectangle, so
// it is meant to lie at the world origin, as the UI node does.
class TQSlideNode : public TQEngine::TQNode {
public:
    // Children of a guide overlay by tag: the shades above, left of, over (the tint), right of and below the
    // target, the marker, and the pointer's holder.
    enum ChildTag { kShadeAbove = 11, kShadeLeft, kTint, kShadeRight, kShadeBelow, kMarker, kPointerHolder };

    // A guide overlay pointing at the target from the side of the direction (1 above, 2 below, 3 left, 4
    // right), with the hint in a bubble at the position, autoreleased; null when it cannot be built.
    static TQSlideNode* newGuideNode(TQEngine::TQNode* target, int direction, const char* hint,
                                     const Point& bubblePosition);
    // A bare overlay that reports every touch on it and swallows none, autoreleased; null when init fails.
    static TQSlideNode* newSlideNode();

    TQSlideNode() = default;
    // A guide that did not see its target go lets the buttons click again.
    ~TQSlideNode() override;
    TQSlideNode(const TQSlideNode&) = delete;
    TQSlideNode& operator=(const TQSlideNode&) = delete;

    // The node's init, then touches on.
    bool init() override;
    // Builds the guide: false for a null target and whenever a picture or node cannot be made. On success the
    // tick runs every 0.1 s, touches outside the target are swallowed, and the next button click passes and
    // then every button is blocked until the guide ends.
    bool init(TQEngine::TQNode* target, int direction, const char* hint, const Point& bubblePosition);

    // Called with (phase, x, y) for every touch inside the overlay but outside the target, x and y in the
    // overlay's coordinates; a previous handler is released.
    void luaSetSlide(int handler) { m_slide.set(handler); }
    virtual bool getIsIntercept() const { return m_intercept; }
    virtual void setIsIntercept(bool intercept) { m_intercept = intercept; }
    // The target's rectangle in world coordinates; empty at (0, 0) without a target.
    Rect getGuideRect() const;
    // The tick: the end when the target no longer runs; else the pulses, one covering window or message box
    // closed, and the layout around the target.
    void onFlashing(float elapsed);
    // Closes the first window (without animation) or message box lying above the target's branch of the UI
    // node.
    void removeUpperNode();

    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;

private:
    // Reports a touch outside the target and swallows it while intercepting; true when there was a touch.
    bool reportTouch(TouchSet* touches, SlideTouchPhase phase);
    void pulseTint();
    void layOut();

    // The tint's pulse direction, shared by every guide overlay.
    static bool s_tintRising;

    bool m_intercept = false;
    int m_shadeAlpha = 0;
    TQEngine::TQHandlerSlot m_slide;
    // Retained.
    TQEngine::TQNode* m_target = nullptr;
    int m_direction = 1;
    Color4B m_tint = Color4B(33, 33, 33, 0);
    // The guide blocks the buttons until it ends.
    bool m_guiding = false;
};
