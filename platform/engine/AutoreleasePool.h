// The one autorelease pool, drained at the end of every frame.
#pragma once

#include <cstddef>
#include <vector>

class EngineObject;

class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void add(EngineObject* object);
    // Releases every pending object once; objects autoreleased while draining are drained too.
    void drain();
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    std::vector<EngineObject*> m_pending;
    std::vector<EngineObject*> m_draining;
};
