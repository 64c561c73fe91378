// A widget that hosts plain engine nodes (a skeleton, an armature, particles, a video player): the engine's
// three add-child forms, which TQNode switches off, add again.
#pragma once

#include "TQNode.h"

namespace TQEngine {

class EngineNodeHost : public TQNode {
public:
    using TQNode::addChild;
    // The short forms take the child's own z order and tag; the full form adds through the engine's node.
    void addChild(SceneNode* child) override;
    void addChild(SceneNode* child, int zOrder) override;
    void addChild(SceneNode* child, int zOrder, int tag) override;
};

} // namespace TQEngine
