// The untyped object array.
#include "ObjectArray.h"

#include <algorithm>

ObjectArray<EngineObject>::ObjectArray(const ObjectArray& other) : EngineObject(other), m_items(other.m_items)
{
    // The vector copy duplicates only the pointers. Both arrays then hold the same objects, so
    // each slot of the new one needs a reference of its own.
    for (EngineObject* object : m_items)
        engineSafeRetain(object);
}

ObjectArray<EngineObject>& ObjectArray<EngineObject>::operator=(const ObjectArray& other)
{
    if (this != &other) {
        // Retain before releasing: an object in both arrays might be kept alive by this one alone,
        // and removeAllObjects would destroy it before it was copied.
        for (EngineObject* object : other.m_items)
            engineSafeRetain(object);
        removeAllObjects();
        // A plain pointer copy, as the references for these slots were taken above.
        m_items = other.m_items;
    }
    return *this;
}

ObjectArray<EngineObject>::~ObjectArray() { removeAllObjects(); }

ObjectArray<EngineObject>* ObjectArray<EngineObject>::create()
{
    auto* array = new ObjectArray();
    array->autorelease();
    return array;
}

EngineObject* ObjectArray<EngineObject>::objectAtIndex(unsigned int index) const
{
    return index < m_items.size() ? m_items[index] : nullptr;
}

EngineObject* ObjectArray<EngineObject>::lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }

void ObjectArray<EngineObject>::addObject(EngineObject* object)
{
    engineSafeRetain(object);
    m_items.push_back(object);
}

void ObjectArray<EngineObject>::insertObject(EngineObject* object, unsigned int index)
{
    engineSafeRetain(object);
    if (index >= m_items.size())
        m_items.push_back(object);
    else
        m_items.insert(m_items.begin() + index, object);
}

void ObjectArray<EngineObject>::replaceObjectAtIndex(unsigned int index, EngineObject* object)
{
    // An index past the end is ignored here, whereas insertObject appends in that case.
    if (index >= m_items.size())
        return;
    engineAssign(m_items[index], object);
}

void ObjectArray<EngineObject>::removeObjectAtIndex(unsigned int index)
{
    if (index >= m_items.size())
        return;
    // The slot is erased before the release, so a destructor run by it finds the array already
    // without the object and with its indexes settled.
    EngineObject* object = m_items[index];
    m_items.erase(m_items.begin() + index);
    engineSafeRelease(object);
}

void ObjectArray<EngineObject>::removeObject(EngineObject* object)
{
    // An object added twice keeps its later slot and that slot's reference.
    int index = indexOfObject(object);
    if (index >= 0)
        removeObjectAtIndex(static_cast<unsigned int>(index));
}

void ObjectArray<EngineObject>::removeLastObject()
{
    // The test comes first because count() - 1 is unsigned and would wrap around on an empty
    // array.
    if (!m_items.empty())
        removeObjectAtIndex(count() - 1);
}

void ObjectArray<EngineObject>::removeAllObjects()
{
    // Releasing may run destructors that touch this array, so empty it first.
    std::vector<EngineObject*> items;
    items.swap(m_items);
    for (EngineObject* object : items)
        engineSafeRelease(object);
}

int ObjectArray<EngineObject>::indexOfObject(const EngineObject* object) const
{
    // Compares pointers, not contents; searching for null finds the first empty slot.
    auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}
