// Property-list reading through pugixml.
#include "PropertyList.h"

#include "EngineLog.h"
#include "EngineString.h"
#include "NumberText.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// Declared early because containers and values read each other recursively.
EngineObject* readValue(const pugi::xml_node& node, int depth);

bool isElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

// Fills the dictionary from <key> elements each followed by one value element.
bool fillDictionary(StringObjectDictionary* dictionary, const pugi::xml_node& node, int depth)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child))
            continue;
        if (std::strcmp(child.name(), "key") != 0)
            return false;
        // Whitespace text and comments may stand between a key and its value, so the search goes
        // on to the next element. A key at the end of the dictionary has none, which fails the
        // whole read.
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && !isElement(valueNode))
            valueNode = valueNode.next_sibling();
        if (!valueNode)
            return false;
        EngineObject* value = readValue(valueNode, depth + 1);
        if (!value)
            return false;
        // readValue hands over one reference; it is given up once the dictionary has the value.
        dictionary->setObject(value, child.child_value());
        value->release();
        // Continues after the value. Otherwise the loop would meet the value element next, find
        // that it is not a key, and reject the dictionary.
        child = valueNode;
    }
    return true;
}

StringObjectDictionary* readDictionary(const pugi::xml_node& node, int depth)
{
    auto* dictionary = new StringObjectDictionary();
    if (fillDictionary(dictionary, node, depth))
        return dictionary;
    // One bad entry discards everything read so far, and the null passes up through each enclosing
    // container, so no partial result comes out.
    dictionary->release();
    return nullptr;
}

EngineArray* readArray(const pugi::xml_node& node, int depth)
{
    auto* array = new EngineArray();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child))
            continue;
        EngineObject* value = readValue(child, depth + 1);
        if (!value) {
            array->release();
            return nullptr;
        }
        array->addObject(value);
        value->release();
    }
    return array;
}

// A new value with one reference, or null.
EngineObject* readValue(const pugi::xml_node& node, int depth)
{
    // Bounds the recursion on deeply nested input. The root has depth 0 and each container adds 1,
    // so a value at depth 64 is still read and one at 65 fails the document.
    if (depth > PropertyList::maxDepth)
        return nullptr;
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0)
        return readDictionary(node, depth);
    if (std::strcmp(name, "array") == 0)
        return readArray(node, depth);
    // The digit text lets numberForKey read a boolean as 1 or 0.
    if (std::strcmp(name, "true") == 0)
        return new EngineString("1");
    if (std::strcmp(name, "false") == 0)
        return new EngineString("0");
    // An element without text yields an empty string, not a failure.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0 ||
        std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0)
        return new EngineString(node.child_value());
    return nullptr;
}

// The single value element below <plist>, or a bare root element.
pugi::xml_node rootValue(const pugi::xml_document& document)
{
    pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(root.name(), "plist") != 0)
        return root;
    pugi::xml_node value;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child))
            continue;
        // A second element makes the root ambiguous; the null node returned here makes readRoot
        // return null, as an empty plist does.
        if (value)
            return pugi::xml_node();
        value = child;
    }
    return value;
}

EngineObject* readRoot(const char* data, size_t size, const char* expected)
{
    if (!data)
        return nullptr;
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        EngineLog::log("PropertyList: malformed XML at byte %ld: %s", static_cast<long>(parsed.offset),
                       parsed.description());
        return nullptr;
    }
    pugi::xml_node root = rootValue(document);
    // This check is what makes the static_casts of the callers valid: "dict" can only produce a
    // StringObjectDictionary and "array" only an EngineArray.
    if (!root || std::strcmp(root.name(), expected) != 0)
        return nullptr;
    return readValue(root, 0);
}

} // namespace

StringObjectDictionary* PropertyList::dictionaryFromData(const char* data, size_t size)
{
    auto* dictionary = static_cast<StringObjectDictionary*>(readRoot(data, size, "dict"));
    // Passes the single reference from readRoot to the autorelease pool, so a caller that keeps
    // the dictionary must retain it.
    if (dictionary)
        dictionary->autorelease();
    return dictionary;
}

EngineArray* PropertyList::arrayFromData(const char* data, size_t size)
{
    auto* array = static_cast<EngineArray*>(readRoot(data, size, "array"));
    if (array)
        array->autorelease();
    return array;
}

const std::string* PropertyList::textForKey(const StringObjectDictionary* dictionary, const char* key)
{
    // The cast turns a nested container under the key into null, just like a missing key. The
    // result points at the stored text and is no copy, so it must not outlive the value.
    auto* value = dictionary ? dynamic_cast<EngineString*>(dictionary->objectForKey(key)) : nullptr;
    return value ? &value->getString() : nullptr;
}

bool PropertyList::numberForKey(const StringObjectDictionary* dictionary, const char* key, double* value)
{
    const std::string* text = textForKey(dictionary, key);
    return text && readFiniteNumber(*text, value);
}
