// The particle node.
#include "TQParticleNode.h"

#include "ParticleSystem.h"
#include "TQHandlerSlot.h"

namespace TQEngine {

// Wraps one loaded particle system in a node: the base init runs first, then the system is placed
// at the origin and lends the node its size.
TQParticleNode* TQParticleNode::newParticleNode(const char* file)
{
    auto* node = new TQParticleNode();
    node->autorelease();
    return node->init(file) ? node : nullptr;
}

bool TQParticleNode::init(const char* file)
{
    if (!TQNode::init())
        return false;
    // A null file counts as success, so callers must not assume a child exists.
    if (!file)
        return true;
    ParticleSystem* system = ParticleSystem::create(file);
    if (!system)
        return false;
    system->setAutoRemoveOnFinish(true);
    system->setPosition(Point());
    setContentSize(system->getContentSize());
    addChild(system);
    return true;
}

// Keeping the handle would only leak the script's registry entry.
void TQParticleNode::luaPlayEnd(int handler) { TQHandlerSlot::assign(handler, 0); }

} // namespace TQEngine
