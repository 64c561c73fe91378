// Reference counting and the destruction hook of EngineObject.
#include "EngineObject.h"

#include "AutoreleasePool.h"

#include <cassert>

namespace {
unsigned int g_nextObjectId = 1;
EngineObject::DestroyHook g_destroyHook = nullptr;
}

EngineObject::EngineObject() : m_objectId(g_nextObjectId++) {}

EngineObject::EngineObject(const EngineObject&) : m_objectId(g_nextObjectId++) {}

EngineObject::~EngineObject()
{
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
