// Key-ordered map of retained engine objects, with int or string keys and one iteration position.
#pragma once

#include "EngineObject.h"
#include "EraseAndRelease.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

template <class K, class T = EngineObject>
class ObjectDictionary;

// The untyped dictionary: every typed dictionary can be handed out as one of these.
template <class K>
class ObjectDictionary<K, EngineObject> : public EngineObject {
public:
    using Map = std::map<K, EngineObject*>;

    ObjectDictionary() = default;
    ObjectDictionary(const ObjectDictionary&) = delete;
    ObjectDictionary& operator=(const ObjectDictionary&) = delete;
    ~ObjectDictionary() override { removeAllObjects(); }

    static ObjectDictionary* create()
    {
        auto* dictionary = new ObjectDictionary();
        dictionary->autorelease();
        return dictionary;
    }

    unsigned int count() const { return static_cast<unsigned int>(m_map.size()); }

    // Stores the pair only when the key is absent; answers whether it stored it.
    bool setObject(EngineObject* object, const K& key)
    {
        // Keys often come in increasing order (tables read from files): a key past the last one goes
        // in at the end without a search.
        auto at = !m_map.empty() && std::prev(m_map.end())->first < key ? m_map.end() : m_map.lower_bound(key);
        if (at != m_map.end() && !(key < at->first))
            return false;
        engineSafeRetain(object);
        m_map.emplace_hint(at, key, object);
        return true;
    }

    EngineObject* objectForKey(const K& key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : it->second;
    }

    void removeObjectForKey(const K& key)
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            return;
        if (m_iterating && it == m_position)
            advance();
        eraseAndRelease(m_map, it);
    }

    void removeAllObjects()
    {
        Map map;
        map.swap(m_map);
        m_iterating = false;
        m_position = m_map.end();
        for (auto& entry : map)
            engineSafeRelease(entry.second);
    }

    std::vector<K> allKeys() const
    {
        std::vector<K> keys;
        keys.reserve(m_map.size());
        for (auto& entry : m_map)
            keys.push_back(entry.first);
        return keys;
    }

    std::vector<K> allKeysForObject(const EngineObject* object) const
    {
        std::vector<K> keys;
        for (auto& entry : m_map)
            if (entry.second == object)
                keys.push_back(entry.first);
        return keys;
    }

    // Key walks: each answers false and leaves *out alone when there is no such key.
    bool firstKey(K* out) const { return found(m_map.begin(), out); }
    bool lastKey(K* out) const { return m_map.empty() ? false : found(std::prev(m_map.end()), out); }
    // The smallest key greater than the given one.
    bool nextKey(const K& key, K* out) const { return found(m_map.upper_bound(key), out); }
    // The smallest key not less than the given one.
    bool lowerBound(const K& key, K* out) const { return found(m_map.lower_bound(key), out); }

    // The iteration position that the script binding walks with begin / next / end.
    bool beginIteration()
    {
        if (m_map.empty()) {
            m_iterating = false;
            return false;
        }
        m_position = m_map.begin();
        m_iterating = true;
        return true;
    }
    // The entry at the position, then the position advances; the flag clears after the last entry.
    bool nextIteration(K* key, EngineObject** object)
    {
        if (!m_iterating)
            return false;
        *key = m_position->first;
        *object = m_position->second;
        advance();
        return true;
    }
    void endIteration() { m_iterating = false; }
    bool isIterating() const { return m_iterating; }

    const Map& data() const { return m_map; }

private:
    bool found(typename Map::const_iterator it, K* out) const
    {
        if (it == m_map.end())
            return false;
        *out = it->first;
        return true;
    }
    void advance()
    {
        ++m_position;
        if (m_position == m_map.end())
            m_iterating = false;
    }

    Map m_map;
    typename Map::iterator m_position = m_map.end();
    bool m_iterating = false;
};

template <class K, class T>
class ObjectDictionary : public ObjectDictionary<K, EngineObject> {
    using Base = ObjectDictionary<K, EngineObject>;

public:
    static ObjectDictionary* create()
    {
        auto* dictionary = new ObjectDictionary();
        dictionary->autorelease();
        return dictionary;
    }
    bool setObject(T* object, const K& key) { return Base::setObject(object, key); }
    T* objectForKey(const K& key) const { return static_cast<T*>(Base::objectForKey(key)); }
};

using IntObjectDictionary = ObjectDictionary<int, EngineObject>;
using StringObjectDictionary = ObjectDictionary<std::string, EngineObject>;
