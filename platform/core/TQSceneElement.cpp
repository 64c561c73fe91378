// The map scene element.
#include "TQSceneElement.h"

// Creates, places and copies scene elements; copying sets the sort key and tag through virtual
// setters but writes the position directly, so a subclass's setPosition does not run.
TQSceneElement* TQSceneElement::create()
{
    auto* element = new TQSceneElement();
    element->autorelease();
    return element;
}

void TQSceneElement::setPosition(int x, int y) { setPosition(Point(static_cast<float>(x), static_cast<float>(y))); }

EngineObject* TQSceneElement::copyWithZone(CopyZone* zone)
{
    TQSceneElement* copy = zone && zone->object ? dynamic_cast<TQSceneElement*>(zone->object) : nullptr;
    // A zone object of another class ends the copy before anything is written.
    if (zone && zone->object && !copy)
        return nullptr;
    if (!copy)
        copy = create();
    copy->setSortKey(getSortKey());
    copy->setTag(getTag());
    copy->m_position = m_position;
    copy->m_frameRect = m_frameRect;
    copy->m_frameRectInPixels = m_frameRectInPixels;
    copy->m_flag = m_flag;
    copy->m_visibled = m_visibled;
    return copy;
}
