// Holds an engine object (or nothing) for a scope, so a call that may release it cannot free it under the caller.
#pragma once

#include "EngineObject.h"

class HeldReference {
public:
    explicit HeldReference(EngineObject* object) : m_object(object) { engineSafeRetain(m_object); }
    ~HeldReference() { engineSafeRelease(m_object); }
    HeldReference(const HeldReference&) = delete;
    HeldReference& operator=(const HeldReference&) = delete;

private:
    EngineObject* m_object;
};
