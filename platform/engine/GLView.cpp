// The headless window and its input queue.
#include "GLView.h"

#include "Director.h"
#include "EngineLog.h"
#include "IMEDispatcher.h"
#include "SharedInstance.h"
#include "Touch.h"
#include "TouchDispatcher.h"

#include <algorithm>
#include <cmath>

// Input is collected first and acted on later. The handle methods append entries to m_queue and
// touch positions to m_points, and dispatchPendingInput then sends touches to the Director's touch
// dispatcher and keyboard input to the IMEDispatcher. A Touch is created by its began event and
// stays in m_activeTouches until its ended or cancelled event has been dispatched; the view
// releases it then, or in its destructor.
GLView* GLView::sharedOpenGLView() { return SharedInstance<GLView>::get(); }

void GLView::purgeSharedOpenGLView() { SharedInstance<GLView>::purge(); }

GLView::~GLView()
{
    // Fingers still down have had no ended or cancelled event, so the reference from new in
    // deliverTouches is given back here.
    for (Touch* touch : m_activeTouches)
        touch->release();
}

void GLView::setFrameSize(float width, float height)
{
    // Infinity would pass the > 0 tests, so finiteness is checked as well; a refused size leaves
    // the previous one in force.
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) {
        EngineLog::log("view: frame size %gx%g refused", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    m_frameSize = Size(width, height);
}

void GLView::setContentScaleFactor(float scale)
{
    if (!(std::isfinite(scale) && scale > 0)) {
        EngineLog::log("view: content scale %g refused", static_cast<double>(scale));
        return;
    }
    m_contentScale = scale;
}

void GLView::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Began, count, ids, xs, ys);
}

void GLView::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Moved, count, ids, xs, ys);
}

void GLView::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Ended, count, ids, xs, ys);
}

void GLView::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[])
{
    handleTouches(TouchPhase::Cancelled, count, ids, xs, ys);
}

void GLView::handleTouches(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[])
{
    // A missing array or a count below one drops the whole event, so a queued touch entry has at
    // least one point.
    if (count <= 0 || !ids || !xs || !ys)
        return;
    // All queued events share m_points, so an entry stores a range in it. With five points
    // waiting, a two-finger event gets first 5 and count 2, meaning points 5 and 6.
    std::size_t first = m_points.size();
    for (int i = 0; i < count; ++i)
        m_points.push_back({ids[i], Point(xs[i], ys[i])});
    m_queue.push_back({InputKind::Touches, phase, first, static_cast<std::size_t>(count), std::string()});
}

void GLView::handleInsertText(const std::string& text)
{
    // The phase and the point range are fillers here; delivery reads only the text of this kind.
    m_queue.push_back({InputKind::Text, TouchPhase::Began, 0, 0, text});
}

void GLView::handleDeleteBackward() { m_queue.push_back({InputKind::DeleteBackward, TouchPhase::Began, 0, 0, {}}); }

void GLView::dispatchPendingInput()
{
    // Both vectors must be swapped together, because firstPoint indexes the points of the same
    // batch. The swap also keeps the loop valid when a callback queues more input, since that goes
    // into the other pair.
    m_delivering.swap(m_queue);
    m_deliveringPoints.swap(m_points);
    for (const QueuedInput& input : m_delivering) {
        switch (input.kind) {
        case InputKind::Touches:
            deliverTouches(input, m_deliveringPoints);
            break;
        case InputKind::Text:
            IMEDispatcher::sharedDispatcher()->dispatchInsertText(input.text.c_str(),
                                                                  static_cast<int>(input.text.size()));
            break;
        case InputKind::DeleteBackward:
            IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
            break;
        }
    }
    // Clearing matters for the next swap, which hands these vectors back as the new, empty queue.
    m_delivering.clear();
    m_deliveringPoints.clear();
}

void GLView::deliverTouches(const QueuedInput& input, const std::vector<QueuedPoint>& points)
{
    float scale = Director::sharedDirector()->getContentScaleFactor();
    for (std::size_t i = input.firstPoint; i < input.firstPoint + input.pointCount; ++i) {
        const QueuedPoint& point = points[i];
        // Frame pixels become window points: at scale 2, pixel (200, 100) is point (100, 50).
        Point inView = point.pixels * (1 / scale);
        Touch* touch = findTouch(point.id);
        if (input.phase == TouchPhase::Began) {
            // A finger refused here gets no Touch, so its later moves and its end find nothing
            // below and are dropped too.
            if (touch || m_activeTouches.size() >= static_cast<std::size_t>(kMaxTouches))
                continue;
            touch = new Touch(point.id);
            touch->setStart(inView);
            m_activeTouches.push_back(touch);
        } else {
            if (!touch)
                continue;
            // Ended and cancelled events also update the position, so listeners see where the
            // finger left.
            touch->moveTo(inView);
        }
        m_eventTouches.addObject(touch);
    }
    if (!m_eventTouches.empty())
        Director::sharedDirector()->getTouchDispatcher()->dispatch(input.phase, m_eventTouches);
    // Touches are forgotten only after the dispatch, so listeners still receive live objects. The
    // loop walks m_eventTouches while forgetTouch changes m_activeTouches, so the iteration stays
    // valid.
    if (input.phase == TouchPhase::Ended || input.phase == TouchPhase::Cancelled)
        for (Touch* touch : m_eventTouches)
            forgetTouch(touch);
    // The set is a reused member; touches left in it would be sent again with the next event.
    m_eventTouches.removeAllObjects();
}

Touch* GLView::findTouch(int id) const
{
    for (Touch* touch : m_activeTouches)
        if (touch->getID() == id)
            return touch;
    return nullptr;
}

void GLView::forgetTouch(Touch* touch)
{
    auto it = std::find(m_activeTouches.begin(), m_activeTouches.end(), touch);
    // A touch that is not in the list is left alone, so the view's reference is released once.
    if (it == m_activeTouches.end())
        return;
    m_activeTouches.erase(it);
    touch->release();
}
