// The touch set.
#include "TouchSet.h"

#include "Touch.h"

#include <algorithm>

TouchSet::TouchSet(const TouchSet& other) : EngineObject(other), m_touches(other.m_touches)
{
    for (Touch* touch : m_touches)
        touch->retain();
}

TouchSet& TouchSet::operator=(const TouchSet& other)
{
    if (this != &other) {
        for (Touch* touch : other.m_touches)
            touch->retain();
        removeAllObjects();
        // Keeps this set's capacity, so refilling a set every event allocates nothing.
        m_touches.assign(other.m_touches.begin(), other.m_touches.end());
    }
    return *this;
}

TouchSet::~TouchSet() { removeAllObjects(); }

bool TouchSet::containsObject(const Touch* touch) const
{
    return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

void TouchSet::addObject(Touch* touch)
{
    if (!touch || containsObject(touch))
        return;
    touch->retain();
    m_touches.push_back(touch);
}

void TouchSet::removeObject(Touch* touch)
{
    auto it = std::find(m_touches.begin(), m_touches.end(), touch);
    if (it == m_touches.end())
        return;
    m_touches.erase(it);
    touch->release();
}

void TouchSet::removeAllObjects()
{
    // Emptied before releasing: a release may run a destructor that looks at this set.
    std::vector<Touch*> touches;
    touches.swap(m_touches);
    for (Touch* touch : touches)
        touch->release();
    // Back into the emptied vector, which keeps its capacity, with whatever a release added meanwhile.
    touches.assign(m_touches.begin(), m_touches.end());
    m_touches.swap(touches);
}
