// Touch locations.
#include "Touch.h"

#include "Director.h"

// Keeps the last two locations in view coordinates and converts them through the Director on each
// request.
Point Touch::getLocation() const { return Director::sharedDirector()->convertToGL(m_location); }

Point Touch::getPreviousLocation() const { return Director::sharedDirector()->convertToGL(m_previousLocation); }

void Touch::moveTo(const Point& locationInView)
{
    // Saved first, as the next line overwrites it.
    m_previousLocation = m_location;
    m_location = locationInView;
}

void Touch::setStart(const Point& locationInView) { m_previousLocation = m_location = locationInView; }
