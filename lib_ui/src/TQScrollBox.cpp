// The scroll box.
#include "TQScrollBox.h"

#include "CallFunc.h"
#include "DelayTime.h"
#include "Director.h"
#include "EaseBounceOut.h"
#include "MoveTo.h"
#include "SaturatingCast.h"
#include "ScrollEvent.h"
#include "Sequence.h"
#include "TQDetectLogObject.h"
#include "TQDraw.h"
#include "TQSlider.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <cmath>

namespace TQEngine {

// Scrolls a content node behind a fixed view by an offset. Touches drag the offset freely, or
// within bounds when m_relocate is set; a release without m_relocate schedules an inertia tick
// that slows down, snaps to a cell if divisions are set and eases back into bounds. Each offset
// change goes through the two-argument setOffset, which moves the content node and both sliders
// together, except relocateOffset and the snap, which write the field alone. Callers' children
// live in the content node, while the sliders are children of the box itself.
TQ_RUNTIME_CLASS_RECORD(TQScrollBox, TQNode);

namespace {
constexpr float kAnimationSeconds = 0.3f;
constexpr float kDeceleration = 0.93f;
// The tag of the content node's eased move. The engine's moves add up, so a newer move stops the one still
// running instead of adding its path to it; the End_Scroll steps run apart and all still arrive.
constexpr int kMoveTag = 0x5C01;

ScheduleSelector inertiaStep() { return scheduleSelector(&TQScrollBox::deaccelerateScrolling); }

// One axis of the bounds [0, content - view]. A content smaller than the view has the one place content - view,
// which every value is held to, so a release on it never bounces between two places.
float clampAxis(float value, float content, float view)
{
    // Content 300 in a view of 100 gives the range 0 to 200. Content 60 gives upper = lower = -40,
    // so any value becomes -40.
    const float upper = content - view;
    const float lower = upper < 0 ? upper : 0;
    if (value < lower)
        return lower;
    if (value > upper)
        return upper;
    return value;
}

bool outsideAxis(float value, float content, float view) { return clampAxis(value, content, view) != value; }

// A slider's length and place on one axis for the visible extent: as long as the view and at 0 when the extent
// gives no finite ratio (an empty content).
struct SliderSpan {
    float length;
    float position;
};

SliderSpan sliderSpan(float offset, float extent, float view)
{
    // For view 100, extent 400 and offset 100, the slider is 25 long and stands at 25.
    const float ratio = view / extent * view;
    const float place = (offset > 0 ? offset : 0) / extent * view;
    if (extent == 0 || !std::isfinite(ratio) || !std::isfinite(place))
        return {static_cast<float>(saturatingCast<int>(view)), 0};
    SliderSpan span{static_cast<float>(saturatingCast<int>(ratio)), place};
    if (span.position + span.length > view)
        span.position = view - span.length;
    return span;
}

// The visible extent on one axis: the content, grown by how far the offset overshoots either end.
float visibleExtent(float offset, float content, float view)
{
    // Overshooting shrinks the slider: with content 400 and view 100, offset -50 or 350 both give
    // extent 450, so the length drops from 25 to 22.
    if (offset < 0)
        return content - offset;
    if (offset > content - view)
        return offset + view;
    return content;
}
} // namespace

TQScrollBox* TQScrollBox::boxWithWidthHeight(unsigned int width, unsigned int height)
{
    auto* box = new TQScrollBox();
    box->autorelease();
    // The box is already in the autorelease pool, so a failed init needs no release here.
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

bool TQScrollBox::initWithWidthHeight(unsigned int width, unsigned int height)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    const Size view(static_cast<float>(width), static_cast<float>(height));
    auto* content = new TQNode();
    if (!content->init()) {
        content->release();
        m_contentNode = nullptr;
        return false;
    }
    m_contentNode = content;
    // The qualified call attaches to the box itself; the box's own addChild would forward into the
    // content node. The parent's reference then keeps the node alive, and m_contentNode is only a
    // plain pointer.
    TQNode::addChild(content, content->getZOrder(), content->getTag());
    content->release();
    content->setContentSize(view);
    // m_contentSize is the scrollable extent, whereas the content node's own size stays the view
    // size that viewSize reads. They start equal, so the bounds are 0 to 0.
    m_contentSize = view;

    m_horizontalSlider = new TQSlider();
    m_horizontalSlider->initWithType(SliderTypeHorizontal);
    m_horizontalSlider->setSize(view.width);
    m_horizontalSlider->setPosition(Point(0, 0));
    m_horizontalSlider->setIsVisible(false);
    TQNode::addChild(m_horizontalSlider, m_horizontalSlider->getZOrder(), m_horizontalSlider->getTag());
    m_horizontalSlider->release();

    m_verticalSlider = new TQSlider();
    m_verticalSlider->initWithType(SliderTypeVertical);
    m_verticalSlider->setSize(view.height);
    // Anchored at its top right corner, the slider hangs from the point it is given, so a smaller
    // y moves it down.
    m_verticalSlider->setAnchorPoint(Point(1, 1));
    m_verticalSlider->setPosition(Point(view.width, view.height));
    m_verticalSlider->setIsVisible(false);
    TQNode::addChild(m_verticalSlider, m_verticalSlider->getZOrder(), m_verticalSlider->getTag());
    m_verticalSlider->release();

    // The base version sets the node's size; the box's own setContentSize would change the
    // scrollable extent and start an animated move.
    SceneNode::setContentSize(view);
    setIsTouchEnabled(true);
    setIsAccelerometerEnabled(false);
    setIsRelativeAnchorPoint(true);
    setAnchorPoint(Point(0, 0));
    setPosition(Point(0, 0));
    m_width = width;
    m_height = height;
    return true;
}

void TQScrollBox::setVisibleHorizontalSlider(bool visible)
{
    m_visibleHorizontalSlider = visible;
    if (m_horizontalSlider)
        m_horizontalSlider->setIsVisible(visible);
}

void TQScrollBox::setVisibleVerticalSlider(bool visible)
{
    m_visibleVerticalSlider = visible;
    if (m_verticalSlider)
        m_verticalSlider->setIsVisible(visible);
}

Size TQScrollBox::viewSize() const { return m_contentNode ? m_contentNode->getContentSize() : Size(); }

Point TQScrollBox::clamped(const Point& offset) const
{
    const Size view = viewSize();
    return Point(clampAxis(offset.x, m_contentSize.width, view.width),
                 clampAxis(offset.y, m_contentSize.height, view.height));
}

bool TQScrollBox::isOutOfBounds(const Point& offset) const
{
    const Size view = viewSize();
    return outsideAxis(offset.x, m_contentSize.width, view.width) ||
           outsideAxis(offset.y, m_contentSize.height, view.height);
}

// Clamps whatever m_relocate says, so this overload is the one that brings an overshot offset
// back.
void TQScrollBox::setOffset(const Point& offset) { setOffset(clamped(offset), true); }

// Records the offset only: content and sliders stay where they are until the next setOffset.
void TQScrollBox::relocateOffset(const Point& offset) { m_offset = clamped(offset); }

void TQScrollBox::setOffset(const Point& offset, bool animated)
{
    // With m_relocate set, even a drag cannot pass the bounds; otherwise the offset may overshoot
    // until a later settle.
    m_offset = m_relocate ? clamped(offset) : offset;
    if (!m_contentNode)
        return;
    // A growing x offset shifts the content left and a growing y offset shifts it up, hence the
    // different signs.
    const Point target(-m_offset.x, m_offset.y);
    // Needed for the direct placement too, since a running ease would overwrite the new position
    // on its next step.
    m_contentNode->stopActionByTag(kMoveTag);
    if (animated) {
        Action* move = EaseBounceOut::create(MoveTo::create(kAnimationSeconds, target));
        move->setTag(kMoveTag);
        m_contentNode->runAction(move);
        // This sequence carries no move tag, so stopping the move leaves it running and
        // onCallFunction is reached once per animated call.
        m_contentNode->runAction(Sequence::createWithTwoActions(
            DelayTime::create(kAnimationSeconds), CallFunc::create(this, callFuncSelector(&TQScrollBox::onCallFunction))));
    } else {
        m_contentNode->setPosition(target);
    }
    placeSliders(animated);
}

void TQScrollBox::placeSliders(bool animated)
{
    if (!m_horizontalSlider || !m_verticalSlider)
        return;
    const Size view = viewSize();
    const SliderSpan x = sliderSpan(m_offset.x, visibleExtent(m_offset.x, m_contentSize.width, view.width), view.width);
    const SliderSpan y =
        sliderSpan(m_offset.y, visibleExtent(m_offset.y, m_contentSize.height, view.height), view.height);
    const Point horizontalPlace(x.position, 0);
    // Offset 0 puts the slider's top at the view's top edge, and a larger offset lowers it.
    const Point verticalPlace(view.width, view.height - y.position);
    if (animated) {
        m_horizontalSlider->animateTo(horizontalPlace, x.length);
        m_verticalSlider->animateTo(verticalPlace, y.length);
    } else {
        m_horizontalSlider->placeAt(horizontalPlace, x.length);
        m_verticalSlider->placeAt(verticalPlace, y.length);
    }
}

void TQScrollBox::setContentSize(const Size& size)
{
    m_contentSize = size;
    const Size view = viewSize();
    if (m_horizontalSlider)
        m_horizontalSlider->setSize(sliderSpan(0, size.width, view.width).length);
    if (m_verticalSlider)
        m_verticalSlider->setSize(sliderSpan(0, size.height, view.height).length);
    // The old offset may lie outside the new bounds, so it is clamped again and eased into place.
    setOffset(m_offset);
}

void TQScrollBox::onCallFunction()
{
    if (!m_scrollHandler.isSet())
        return;
    // Each touch that begins in the box adds one while a handler is set, and each finished settle
    // takes one off. After two quick touches the first settle leaves 1 and stays silent; the
    // second reaches 0 and reports. A settle without a touch finds 0 and reports as well.
    if (m_pendingScrollEvents >= 1)
        --m_pendingScrollEvents;
    if (m_pendingScrollEvents == 0)
        m_scrollHandler.callWithTwoInts(getTag(), End_Scroll);
}

void TQScrollBox::deaccelerateScrolling(float)
{
    // The test precedes the step, so one step may cross an edge and the following tick eases it
    // back. A new press also ends the inertia here.
    if (m_pressed || isOutOfBounds(m_offset)) {
        unschedule(inertiaStep());
        setOffset(m_offset);
        return;
    }
    setOffset(m_offset + m_velocity, false);
    // A speed of 10 falls to 1 or less after 32 ticks, and both axes must be that slow before the
    // scroll settles.
    m_velocity = m_velocity * kDeceleration;
    if (std::fabs(m_velocity.x) > 1 || std::fabs(m_velocity.y) > 1)
        return;
    unschedule(inertiaStep());
    if (m_divisionCount >= 1) {
        const float cell = static_cast<float>(m_width) / static_cast<float>(m_divisionCount);
        const float q = m_offset.x / cell;
        // A view of width 0 has no cells: the offset stays.
        if (std::isfinite(q)) {
            // Rounds to the nearest cell on x. With width 300 and 3 divisions a cell is 100:
            // offset 130 goes to 100, 170 to 200, and exactly 150 stays with the lower cell at
            // 100. The setOffset below still clamps the result.
            const float n = std::trunc(q);
            m_offset.x = q - n > 0.5f ? cell * (n + 1) : cell * n;
        }
    }
    setOffset(m_offset);
}

Point TQScrollBox::getViewScale() const
{
    Point scale(1, 1);
    // Multiplies the scales of the ancestors up to the first one that is not a TQNode; the box's
    // own scale is not included.
    for (const SceneNode* step = getParent(); step; step = step->getParent()) {
        if (!dynamic_cast<const TQNode*>(step))
            break;
        scale.x *= step->getScaleX();
        scale.y *= step->getScaleY();
    }
    return scale;
}

// Children

void TQScrollBox::addChild(TQNode* child, int zOrder, int tag)
{
    if (!m_contentNode)
        return;
    m_contentNode->addChild(child, zOrder, tag);
    setChildrenDirty();
}

void TQScrollBox::removeChild(TQNode* child, bool cleanup)
{
    if (m_contentNode)
        m_contentNode->removeChild(child, cleanup);
}

void TQScrollBox::removeChildByTag(int tag, bool cleanup)
{
    if (m_contentNode)
        m_contentNode->removeChildByTag(tag, cleanup);
}

SceneNode* TQScrollBox::getChildByTag(int tag) const
{
    return m_contentNode ? m_contentNode->getChildByTag(tag) : nullptr;
}

ObjectArray<SceneNode>* TQScrollBox::getChildren() const
{
    // Lists the callers' children only; the sliders do not appear.
    return m_contentNode ? m_contentNode->getChildren() : nullptr;
}

void TQScrollBox::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_contentNode)
        m_contentNode->removeAllChildrenWithCleanup(cleanup);
    // An extent equal to the view leaves 0 as the one valid offset, so the emptied box eases back
    // to its start.
    setContentSize(viewSize());
}

// Drawing

void TQScrollBox::visit()
{
    // Leaving before the push keeps pushScissor and popScissor paired.
    if (!m_contentNode)
        return;
    const Point world = convertToWorldSpace(Point(0, 0));
    // The clip rectangle still holds the origin of the previous visit, so a difference means the
    // box has moved on screen.
    if (world != getClipRect().origin)
        setChildrenDirty();
    const Size view = viewSize();
    setIsClip(true);
    setClipRect(Rect(world.x, world.y, view.width, view.height));

    const float csf = Director::sharedDirector()->getContentScaleFactor();
    const Point pixels = csf != 1 ? world * csf : world;
    const Point scale = getViewScale();
    // The scissor is in pixels, unlike the clip rectangle above, and one pixel wider on each side.
    TQDraw::pushScissor(Rect(pixels.x - 1, pixels.y - 1, static_cast<float>(m_width) * csf * scale.x + 2,
                             static_cast<float>(m_height) * csf * scale.y + 2));
    if (m_increaseRender) {
        if (ObjectArray<SceneNode>* children = m_contentNode->getChildren()) {
            const Rect& clip = getClipRect();
            for (EngineObject* item : children->data()) {
                auto* child = static_cast<SceneNode*>(item);
                if (!child)
                    continue;
                const Rect area(child->convertToWorldSpace(Point(0, 0)), child->getContentSize());
                // Overwrites each child's visibility on every visit, so with m_increaseRender a
                // child hidden by other code reappears once it meets the clip. The area uses the
                // child's unscaled size.
                child->setIsVisible(area.intersectsRect(clip));
            }
        }
    }
    TQNode::visit();
    TQDraw::popScissor();
}

// Touches

void TQScrollBox::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, -128);
}

void TQScrollBox::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    m_pressed = false;
    if (!getParent() || !getIsVisible() || !touches || touches->empty())
        return;
    const Point local = convertTouchToNodeSpace(touches->anyObject());
    if (Rect(0, 0, static_cast<float>(m_width), static_cast<float>(m_height)).containsPoint(local)) {
        m_pressed = true;
        m_lastTouchPoint = local;
        // Clearing the old speed matters because an axis that may not scroll is never written in
        // ccTouchesMoved and must add nothing to the offset.
        m_velocity = Point(0, 0);
        if (m_scrollHandler.isSet()) {
            ++m_pendingScrollEvents;
            m_scrollHandler.callWithTwoInts(getTag(), Begin_Scroll);
        }
    }
    TQNode::ccTouchesBegan(touches, event);
}

void TQScrollBox::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    if (!m_pressed || !m_scroll || !touches || touches->empty())
        return;
    const Point previous = m_lastTouchPoint;
    m_lastTouchPoint = convertTouchToNodeSpace(touches->anyObject());
    if (m_scrollHorizontal)
        m_velocity.x = previous.x - m_lastTouchPoint.x;
    if (m_scrollVertical)
        m_velocity.y = m_lastTouchPoint.y - previous.y;
    setOffset(m_offset + m_velocity, false);
    // The move is the box's: delegates served after it see no touch.
    touches->removeAllObjects();
    TQNode::ccTouchesMoved(touches, event);
}

void TQScrollBox::ccTouchesEnded(TouchSet* touches, TouchEvent* event)
{
    if (!m_pressed || !touches || touches->empty())
        return;
    // Even a tap schedules the tick: it finds speed 0, settles at once and so leads to End_Scroll.
    // With m_relocate no inertia runs, so no cell snapping follows a release.
    if (!m_relocate)
        schedule(inertiaStep());
    // Must be false before the first tick, which would otherwise take the box as still held and
    // stop the inertia.
    m_pressed = false;
    TQNode::ccTouchesEnded(touches, event);
}

void TQScrollBox::ccTouchesCancelled(TouchSet* touches, TouchEvent* event) { ccTouchesEnded(touches, event); }

} // namespace TQEngine
