// Removing entries from a map that holds a reference to each of its values: every entry leaves the map before
// its value is released, so whatever the release runs finds the map without it.
#pragma once

#include "EngineObject.h"

#include <iterator>

// Erases the entry, releases its value and answers the entry after it.
template <class Map>
typename Map::iterator eraseAndRelease(Map& map, typename Map::iterator entry)
{
    auto* value = entry->second;
    entry = map.erase(entry);
    engineSafeRelease(value);
    return entry;
}

// Answers whether there was an entry under the key.
template <class Map, class Key>
bool eraseAndReleaseKey(Map& map, const Key& key)
{
    auto entry = map.find(key);
    if (entry == map.end())
        return false;
    eraseAndRelease(map, entry);
    return true;
}

// The entries whose value passes the test.
template <class Map, class Test>
void eraseAndReleaseIf(Map& map, Test test)
{
    for (auto entry = map.begin(); entry != map.end();)
        entry = test(entry->second) ? eraseAndRelease(map, entry) : std::next(entry);
}

// Every entry: the map is emptied first, then the values are released.
template <class Map>
void eraseAndReleaseAll(Map& map)
{
    Map taken;
    taken.swap(map);
    for (auto& entry : taken)
        engineSafeRelease(entry.second);
}
