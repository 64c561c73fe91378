// A node holding one point particle system loaded from a particle file; the system removes itself once it has
// finished and the node stays, empty. It answers TQNode's runtime class.
#pragma once

#include "EngineNodeHost.h"

namespace TQEngine {

class TQParticleNode : public EngineNodeHost {
public:
    // A new node after its init, autoreleased: empty for a null file, null when the file cannot be loaded.
    static TQParticleNode* newParticleNode(const char* file);

    using TQNode::init;
    bool init(const char* file);
    // There is no end event: the handler is released at once and nothing is kept.
    void luaPlayEnd(int handler);
};

} // namespace TQEngine
