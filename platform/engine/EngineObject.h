// Reference-counted base object of the engine: retain, release, autorelease.
#pragma once

class EngineObject {
public:
    EngineObject();
    // A copy is a new object with a count of its own; the count is never copied.
    EngineObject(const EngineObject&);
    EngineObject& operator=(const EngineObject&) { return *this; }
    virtual ~EngineObject();

    void retain();
    // Drops one reference; the object deletes itself when the count reaches 0.
    void release();
    // Hands one reference to the autorelease pool, released when the pool drains at frame end.
    EngineObject* autorelease();

    unsigned int retainCount() const { return m_retainCount; }
    // A unique, never reused number; the script binding uses it to recognise objects.
    unsigned int objectId() const { return m_objectId; }

    // The script binding marks objects it hands to scripts; their destruction runs the hook,
    // which voids the scripts' references.
    void markScriptBound() { m_scriptBound = true; }
    bool isScriptBound() const { return m_scriptBound; }
    using DestroyHook = void (*)(EngineObject*);
    static void setDestroyHook(DestroyHook hook);

    // How many engine objects exist now, of every kind, made on any thread.
    static unsigned long long liveCount();

private:
    unsigned int m_retainCount = 1;
    unsigned int m_objectId;
    bool m_scriptBound = false;
};

// Retains and releases in one place so holders of optional references stay short.
template <class T>
inline void engineSafeRetain(T* object) { if (object) object->retain(); }
template <class T>
inline void engineSafeRelease(T* object) { if (object) object->release(); }
// Gives up a held reference and empties the slot.
template <class T>
inline void engineClear(T*& slot)
{
    engineSafeRelease(slot);
    slot = nullptr;
}
// Replaces a held reference: the new one is retained before the old one is released.
template <class T, class U>
inline void engineAssign(T*& slot, U* value)
{
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}
