// Reads XML property lists into engine containers: dictionaries, arrays and string values.
#pragma once

#include "ObjectArray.h"
#include "ObjectDictionary.h"

#include <cstddef>
#include <string>

class PropertyList {
public:
    // A dictionary root as an autoreleased StringObjectDictionary whose values are EngineString,
    // nested StringObjectDictionary or EngineArray. Strings, integers and reals keep their text;
    // <true/> and <false/> read as "1" and "0". Null for malformed XML, a root that is not a
    // dictionary, or a structure the reader cannot follow (a key without a value, an unknown element,
    // nesting deeper than maxDepth).
    static StringObjectDictionary* dictionaryFromData(const char* data, size_t size);
    // An array root, with the same rules.
    static EngineArray* arrayFromData(const char* data, size_t size);

    static constexpr int maxDepth = 64;

    // The settings files of our own formats: the text under the key (null when the key holds none), and the
    // one finite number it holds (false when the key is missing or holds anything else).
    static const std::string* textForKey(const StringObjectDictionary* dictionary, const char* key);
    static bool numberForKey(const StringObjectDictionary* dictionary, const char* key, double* value);
};
