// The headless window: its frame size in pixels, the host's content scale, the keyboard state, and the input
// the host delivers, queued until the start of the next frame.
#pragma once

#include "Geometry.h"
#include "TouchEvent.h"
#include "TouchSet.h"

#include <string>
#include <vector>

class Touch;

class GLView {
public:
    // At most this many fingers at once; further ones are ignored.
    static constexpr int kMaxTouches = 10;

    static GLView* sharedOpenGLView();
    // Frees the shared view; the Director does not own its view, so purge the Director first.
    static void purgeSharedOpenGLView();

    GLView() = default;
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    // Pixels; sizes that are not positive and finite are refused.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    // What the device offers; the Director adopts it in its high-resolution mode.
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return m_contentScale; }

    // The keyboard, as text fields ask for it.
    void setIMEKeyboardState(bool shown) { m_keyboardShown = shown; }
    bool isKeyboardShown() const { return m_keyboardShown; }
    void setKeyboardType(int type) { m_keyboardType = type; }
    int getKeyboardType() const { return m_keyboardType; }
    void setReturnKeyType(int type) { m_returnKeyType = type; }
    int getReturnKeyType() const { return m_returnKeyType; }

    // Touches in frame pixels, y down; a began for a finger that is down, or a later phase for one that is
    // not, is ignored.
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouches(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[]);
    // Typed text (UTF-8) and the delete key, for the keyboard's holder.
    void handleInsertText(const std::string& text);
    void handleDeleteBackward();

    // Delivers the queued input in arrival order; the Director calls it at the start of each frame.
    void dispatchPendingInput();
    std::size_t pendingInputCount() const { return m_queue.size(); }

private:
    enum class InputKind { Touches, Text, DeleteBackward };
    struct QueuedInput {
        InputKind kind;
        TouchPhase phase;
        std::size_t firstPoint;
        std::size_t pointCount;
        std::string text;
    };
    struct QueuedPoint {
        int id;
        Point pixels;
    };

    void deliverTouches(const QueuedInput& input, const std::vector<QueuedPoint>& points);
    Touch* findTouch(int id) const;
    void forgetTouch(Touch* touch);

    Size m_frameSize;
    float m_contentScale = 1;
    bool m_keyboardShown = false;
    int m_keyboardType = 0;
    int m_returnKeyType = 0;

    std::vector<QueuedInput> m_queue;
    std::vector<QueuedPoint> m_points;
    // Swapped with the queue for delivery, so input that arrives during delivery waits for the next frame.
    std::vector<QueuedInput> m_delivering;
    std::vector<QueuedPoint> m_deliveringPoints;
    std::vector<Touch*> m_activeTouches;
    TouchSet m_eventTouches;
};
