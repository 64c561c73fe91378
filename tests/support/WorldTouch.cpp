// Touches at world points.
#include "WorldTouch.h"

#include "HeadlessDirector.h"
#include "TQNode.h"

// Flips y against the window height in points and passes the touch to the director, then steps a
// frame so the touch is handled before the next call.
Point WorldTouch::screen(float x, float y) { return Point(x, HeadlessDirector::kHeightInPoints - y); }

void WorldTouch::press(float x, float y)
{
    m_director.touchBegan(screen(x, y), m_id);
    m_director.step();
}

void WorldTouch::move(float x, float y)
{
    m_director.touchMoved(screen(x, y), m_id);
    m_director.step();
}

void WorldTouch::lift(float x, float y)
{
    m_director.touchEnded(screen(x, y), m_id);
    m_director.step();
}

void WorldTouch::tap(float x, float y)
{
    press(x, y);
    lift(x, y);
}

void WorldTouch::tapCentreOf(const TQEngine::TQNode* node)
{
    const Size& size = node->getContentSize();
    // The middle is taken in the node's own coordinates; the conversion then accounts for its
    // place in the world.
    const Point centre = node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
    tap(centre.x, centre.y);
}
