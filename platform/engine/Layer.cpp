// The touch-enabled layer.
#include "Layer.h"

#include "Autoreleased.h"
#include "Director.h"
#include "TouchDispatcher.h"

Layer::Layer()
{
    setIsRelativeAnchorPoint(false);
    setAnchorPoint(Point(0.5f, 0.5f));
}

Layer* Layer::node() { return autoreleased(new Layer()); }

void Layer::setIsTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    // A layer that is not running only keeps the flag; onEnter reads it and registers then.
    if (!getIsRunning())
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, 0);
}

void Layer::onEnter()
{
    // Goes through the virtual call, so a subclass's way of registering holds here as well as in
    // setIsTouchEnabled.
    if (m_touchEnabled)
        registerWithTouchDispatcher();
    SceneNode::onEnter();
}

void Layer::onExit()
{
    // Undoes the registration but leaves m_touchEnabled set, so entering again registers the layer
    // again.
    if (m_touchEnabled)
        Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    SceneNode::onExit();
}
