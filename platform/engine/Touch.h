// One finger on the screen: where it is and where it was, in view coordinates (points, y down).
#pragma once

#include "EngineObject.h"
#include "Geometry.h"

class Touch : public EngineObject {
public:
    explicit Touch(int id) : m_id(id) {}

    int getID() const { return m_id; }
    const Point& locationInView() const { return m_location; }
    const Point& previousLocationInView() const { return m_previousLocation; }
    // The same in GL space (points, y up from the bottom of the window).
    Point getLocation() const;
    Point getPreviousLocation() const;

    // A new location; the current one becomes the previous.
    void moveTo(const Point& locationInView);
    // The first location of a touch: previous and current alike.
    void setStart(const Point& locationInView);

private:
    int m_id;
    Point m_location;
    Point m_previousLocation;
};
