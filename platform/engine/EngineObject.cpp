// Reference counting and the destruction hook of EngineObject.
#include "EngineObject.h"

#include "AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace {
// Atomic because Android threads build the entries of the cross-thread call queue while the main thread makes
// objects of its own; counts stay main-thread operations.
std::atomic<unsigned int> g_nextObjectId{1};
std::atomic<unsigned long long> g_live{0};
EngineObject::DestroyHook g_destroyHook = nullptr;
}

EngineObject::EngineObject() : m_objectId(g_nextObjectId.fetch_add(1, std::memory_order_relaxed))
{
    g_live.fetch_add(1, std::memory_order_relaxed);
}

EngineObject::EngineObject(const EngineObject&) : m_objectId(g_nextObjectId.fetch_add(1, std::memory_order_relaxed))
{
    g_live.fetch_add(1, std::memory_order_relaxed);
}

EngineObject::~EngineObject()
{
    g_live.fetch_sub(1, std::memory_order_relaxed);
    if (m_scriptBound && g_destroyHook)
        g_destroyHook(this);
}

void EngineObject::retain()
{
    assert(m_retainCount > 0);
    ++m_retainCount;
}

void EngineObject::release()
{
    assert(m_retainCount > 0);
    if (--m_retainCount == 0)
        delete this;
}

EngineObject* EngineObject::autorelease()
{
    AutoreleasePool::shared().add(this);
    return this;
}

void EngineObject::setDestroyHook(DestroyHook hook) { g_destroyHook = hook; }

unsigned long long EngineObject::liveCount() { return g_live.load(std::memory_order_relaxed); }
