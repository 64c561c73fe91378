// Fuzz target: the font table ("name = file" lines) read by FontLibrary, and each of its names looked up.
#include "FontLibrary.h"
#include "FuzzQuietLog.h"
#include "KeyValueLines.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
constexpr std::size_t kMaxInput = 16 * 1024;
// Each look-up may ask the file system; a few names cover every kind of entry.
constexpr std::size_t kMaxLookups = 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size > kMaxInput)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    FontLibrary* library = FontLibrary::shared();
    if (library->loadFontTable(text)) {
        std::vector<KeyValueLine> lines;
        parseKeyValueLines(text, &lines);
        for (std::size_t i = 0; i < lines.size() && i < kMaxLookups; ++i)
            library->fontFileFor(lines[i].first);
    }
    library->fontFileFor("ArialRoundedMTBold");
    FontLibrary::purgeShared();
    return 0;
}
