// Scenes.
#include "Scene.h"

#include "Autoreleased.h"
#include "Director.h"

// Builds a window-sized root placed by its origin but scaled and rotated about its centre.
Scene::Scene()
{
    setIsRelativeAnchorPoint(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::sharedDirector()->getWinSize());
}

Scene* Scene::node() { return autoreleased(new Scene()); }
