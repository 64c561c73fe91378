// Touches at world points.
#include "WorldTouch.h"

#include "HeadlessDirector.h"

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
