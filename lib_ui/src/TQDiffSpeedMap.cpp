// The parallax map.
#include "TQDiffSpeedMap.h"

#include "Director.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"
#include "UiMetrics.h"

#include <cmath>

namespace TQEngine {

namespace {
// Scrolls three layers sideways at different rates. A drag that starts inside the map hands each
// step to setOffset, and lifting the finger leaves the last step as a speed, which inertiaStep
// replays and lowers until it is nearly used up or a new press begins. setOffset keeps m_offset
// equal to the middle layer's x times the map's scale, and holds it between the map's two ends.
// The layers exist only after a successful init.
constexpr float kDeceleration = 0.93f;
constexpr int kFrontTag = 1, kMiddleTag = 2, kBackTag = 3;

ScheduleSelector inertia() { return scheduleSelector(&TQDiffSpeedMap::inertiaStep); }

void moveX(TQNode* layer, float dx)
{
    const Point& at = layer->getPosition();
    layer->setPosition(Point(at.x + dx, at.y));
}
} // namespace

TQDiffSpeedMap* TQDiffSpeedMap::diffSeepMap() { return autoreleasedAfterInit(new TQDiffSpeedMap()); }

bool TQDiffSpeedMap::init()
{
    if (!TQNode::init())
        return false;
    setIsTouchEnabled(true);
    TQNode* front = TQNode::node();
    TQNode* middle = TQNode::node();
    TQNode* back = TQNode::node();
    if (!front || !middle || !back)
        return false;
    front->setTag(kFrontTag);
    middle->setTag(kMiddleTag);
    back->setTag(kBackTag);
    back->setPosition(Point(0, uiScale().y * 170 * 750 / 640));
    // Added from back to front. The qualified call goes to the base class's addChild whatever this
    // class does with its own.
    TQNode::addChild(back);
    TQNode::addChild(middle);
    TQNode::addChild(front);
    m_frontLayer = front;
    m_middleLayer = middle;
    m_backLayer = back;
    return true;
}

void TQDiffSpeedMap::addFNode(TQNode* node) { m_frontLayer->addChild(node); }

void TQDiffSpeedMap::addMNode(TQNode* node) { m_middleLayer->addChild(node); }

void TQDiffSpeedMap::addBNode(TQNode* node) { m_backLayer->addChild(node); }

void TQDiffSpeedMap::setOffset(float dx)
{
    const float window = Director::sharedDirector()->getWinSize().width;
    const float scale = getScale();
    // A map scaled to nothing has no screen extent to move through.
    if (scale == 0 || !std::isfinite(scale))
        return;
    // The map-end handler may remove the map.
    retain();
    if (m_offset + dx > 0) {
        dx = -m_offset;
    } else if (m_offset + dx + scale * m_maxWidth < window) {
        // Shortens the step so that the right edge lands on the window's. With window 800, scale
        // 1, width 2000 and offset -1190, a step of -20 becomes -10 and the offset -1200. A
        // further push left is cut to 0 but calls the handler again.
        dx = window - scale * m_maxWidth - m_offset;
        m_mapEndHandler.callWithInt(getTag());
    }
    m_offset = dx + scale * m_middleLayer->getPosition().x;
    // The layers are moved in the map's own unscaled units, hence the division.
    moveX(m_middleLayer, dx / scale);
    moveX(m_frontLayer, dx * m_speedF / scale);
    moveX(m_backLayer, dx * m_speedB / scale);
    release();
}

bool TQDiffSpeedMap::getIsMapEnd() const
{
    return Director::sharedDirector()->getWinSize().width >= m_offset + getScale() * m_maxWidth;
}

void TQDiffSpeedMap::inertiaStep(float)
{
    if (m_pressed) {
        unschedule(inertia());
        return;
    }
    setOffset(m_velocity);
    // The speed falls by 0.93 a frame whichever way the map coasts.
    const float speed = std::fabs(m_velocity) - kDeceleration;
    m_velocity = std::copysign(speed, m_velocity);
    // A speed of 5 coasts by 5, 4.07, 3.14, 2.21 and 1.28, then stops as 0.35 is left.
    if (speed <= 1)
        unschedule(inertia());
}

// Touches

void TQDiffSpeedMap::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, -128);
}

void TQDiffSpeedMap::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    m_pressed = false;
    if (!getParent() || !getIsVisible() || !touches || touches->empty())
        return;
    const Point local = convertTouchToNodeSpace(touches->anyObject());
    const Size& size = getContentSize();
    if (Rect(0, 0, size.width, size.height).containsPoint(local)) {
        m_pressed = true;
        m_velocity = 0;
        m_lastTouchPoint = local;
    }
    TQNode::ccTouchesBegan(touches, event);
}

void TQDiffSpeedMap::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    if (!m_pressed || !touches || touches->empty())
        return;
    const Point previous = m_lastTouchPoint;
    // Measured in the map's space rather than a layer's, so moving the layers does not disturb the
    // next difference.
    m_lastTouchPoint = convertTouchToNodeSpace(touches->anyObject());
    m_velocity = m_lastTouchPoint.x - previous.x;
    setOffset(m_velocity);
    touches->removeAllObjects();
    TQNode::ccTouchesMoved(touches, event);
}

void TQDiffSpeedMap::ccTouchesEnded(TouchSet* touches, TouchEvent* event)
{
    if (!m_pressed || !touches || touches->empty())
        return;
    schedule(inertia());
    m_pressed = false;
    TQNode::ccTouchesEnded(touches, event);
}

void TQDiffSpeedMap::ccTouchesCancelled(TouchSet* touches, TouchEvent* event) { ccTouchesEnded(touches, event); }

} // namespace TQEngine
