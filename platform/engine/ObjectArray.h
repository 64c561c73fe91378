// Ordered array of retained engine objects; ObjectArray<EngineObject> is the untyped base of every typed array.
#pragma once

#include "EngineObject.h"

#include <vector>

template <class T = EngineObject>
class ObjectArray;

template <>
class ObjectArray<EngineObject> : public EngineObject {
public:
    ObjectArray() = default;
    ObjectArray(const ObjectArray& other);
    ObjectArray& operator=(const ObjectArray& other);
    ~ObjectArray() override;

    static ObjectArray* create();

    unsigned int count() const { return static_cast<unsigned int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    // Makes room for that many objects, so adding up to them allocates nothing.
    void reserve(unsigned int capacity) { m_items.reserve(capacity); }
    // Null for an index out of range or an empty slot.
    EngineObject* objectAtIndex(unsigned int index) const;
    EngineObject* lastObject() const;

    // Null is allowed and makes an empty slot.
    void addObject(EngineObject* object);
    // An index past the end appends.
    void insertObject(EngineObject* object, unsigned int index);
    void replaceObjectAtIndex(unsigned int index, EngineObject* object);
    void removeObjectAtIndex(unsigned int index);
    // Removes the first slot holding the object.
    void removeObject(EngineObject* object);
    void removeLastObject();
    void removeAllObjects();
    // -1 when absent.
    int indexOfObject(const EngineObject* object) const;
    bool containsObject(const EngineObject* object) const { return indexOfObject(object) >= 0; }

    const std::vector<EngineObject*>& data() const { return m_items; }

private:
    std::vector<EngineObject*> m_items;
};

using EngineArray = ObjectArray<EngineObject>;

template <class T>
class ObjectArray : public ObjectArray<EngineObject> {
    using Base = ObjectArray<EngineObject>;

public:
    static ObjectArray* create()
    {
        auto* array = new ObjectArray();
        array->autorelease();
        return array;
    }
    T* objectAtIndex(unsigned int index) const { return static_cast<T*>(Base::objectAtIndex(index)); }
    T* lastObject() const { return static_cast<T*>(Base::lastObject()); }
    void addObject(T* object) { Base::addObject(object); }
    void insertObject(T* object, unsigned int index) { Base::insertObject(object, index); }
    void replaceObjectAtIndex(unsigned int index, T* object) { Base::replaceObjectAtIndex(index, object); }
};
