// The engine's add-child forms, on again.
#include "EngineNodeHost.h"

namespace TQEngine {

// The engine refuses (and logs) a null child; the short forms hand it on for that.
void EngineNodeHost::addChild(SceneNode* child)
{
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kInvalidTag);
}

void EngineNodeHost::addChild(SceneNode* child, int zOrder) { addChild(child, zOrder, child ? child->getTag() : kInvalidTag); }

void EngineNodeHost::addChild(SceneNode* child, int zOrder, int tag) { SceneNode::addChild(child, zOrder, tag); }

} // namespace TQEngine
