// Autorelease pool: deferred releases handed out by factories.
#include "AutoreleasePool.h"

#include "EngineObject.h"

AutoreleasePool& AutoreleasePool::shared()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(EngineObject* object) { m_pending.push_back(object); }

void AutoreleasePool::drain()
{
    // Swapping keeps the capacity of both vectors, so a steady frame allocates nothing.
    while (!m_pending.empty()) {
        m_draining.swap(m_pending);
        for (EngineObject* object : m_draining)
            object->release();
        m_draining.clear();
    }
}
