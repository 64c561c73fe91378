// Fuzz target: XML property lists read by PropertyList with a dictionary and with an array root.
#include "AutoreleasePool.h"
#include "EngineString.h"
#include "FuzzQuietLog.h"
#include "PropertyList.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr std::size_t kMaxInput = 64 * 1024;

// Walks every value, so a container holding anything but the three value kinds, or nested deeper than
// the reader allows, stops the run.
void walk(EngineObject* value, int depth)
{
    if (!value || depth > PropertyList::maxDepth)
        std::abort();
    if (auto* dictionary = dynamic_cast<StringObjectDictionary*>(value)) {
        for (const auto& entry : dictionary->data())
            walk(entry.second, depth + 1);
    } else if (auto* array = dynamic_cast<EngineArray*>(value)) {
        for (EngineObject* item : array->data())
            walk(item, depth + 1);
    } else if (!dynamic_cast<EngineString*>(value)) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size > kMaxInput)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    StringObjectDictionary* dictionary = PropertyList::dictionaryFromData(text, size);
    EngineArray* array = PropertyList::arrayFromData(text, size);
    // One root element: never both a dictionary and an array.
    if (dictionary && array)
        std::abort();
    if (dictionary)
        walk(dictionary, 0);
    if (array)
        walk(array, 0);
    AutoreleasePool::shared().drain();
    return 0;
}
