// An element of a map scene: a position in map units (y downwards from the map's first row), the rectangle it
// covers, a flag, its visibility and a started state. Subclasses draw themselves and move.
#pragma once

#include "CopyZone.h"
#include "Geometry.h"
#include "TQSortObject.h"

class TQMainScene;

class TQSceneElement : public TQSortObject {
public:
    // Autoreleased.
    static TQSceneElement* create();

    TQSceneElement() = default;
    TQSceneElement(const TQSceneElement&) = delete;
    TQSceneElement& operator=(const TQSceneElement&) = delete;

    // The map scene that holds the element (not owned); null outside a map. The scene sets it.
    virtual TQMainScene* getMainScene() const { return m_mainScene; }
    virtual void setMainScene(TQMainScene* scene) { m_mainScene = scene; }

    virtual const Point& getPosition() const { return m_position; }
    virtual void setPosition(const Point& position) { m_position = position; }
    // The same through the element's own point form, so a subclass that moves more than its position (its
    // pictures, its sort key) does so for both.
    virtual void setPosition(int x, int y);

    // The rectangle the element covers, in points and in pixels.
    virtual const Rect& getFrameRect() const { return m_frameRect; }
    virtual const Rect& getFrameRectInPixels() const { return m_frameRectInPixels; }

    virtual int getFlag() const { return m_flag; }
    virtual void setFlag(int flag) { m_flag = flag; }
    virtual bool getIsVisibled() const { return m_visibled; }
    virtual void setIsVisibled(bool visible) { m_visibled = visible; }

    virtual void startup() { m_started = true; }
    virtual void cleanup() { m_started = false; }
    bool isStarted() const { return m_started; }

    // Draws the element into the map scene's space; the base draws nothing.
    virtual void draw() {}
    // The per-frame step of an element that schedules its update with the Scheduler; the base does nothing.
    virtual void update(float) {}

    // Copies this element's part into the zone's object when the zone names one (which must be a scene
    // element), else into a new autoreleased element, and answers the copy: sort key, tag, position, frame
    // rectangles, flag and visibility. The map scene and the started state stay the copy's own, since a copy
    // is in no scene until one takes it.
    virtual EngineObject* copyWithZone(CopyZone* zone);

protected:
    void setFrameRect(const Rect& rect) { m_frameRect = rect; }
    void setFrameRectInPixels(const Rect& rect) { m_frameRectInPixels = rect; }

private:
    TQMainScene* m_mainScene = nullptr;
    Point m_position;
    Rect m_frameRect;
    Rect m_frameRectInPixels;
    int m_flag = 0;
    bool m_visibled = true;
    bool m_started = false;
};
