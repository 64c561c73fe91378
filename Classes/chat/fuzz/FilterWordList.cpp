// Fuzz target: a sensitive-word file, found and deciphered as the installed list and read by FilterWord.
//
// The first byte's bit 0 chooses a plaintext to encipher or the file's own bytes (`fuzzDataFile`). What must
// hold: every listed word is refused (alone and at the end of a text), lists hold each word once under the key
// of its first character, and a second load changes nothing.
#include "AutoreleasePool.h"
#include "DataFile.h"
#include "FilterWord.h"
#include "FuzzEncipher.h"
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "TQPath.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {
// Past the longest list the reader takes (10003 lines of 255 bytes).
constexpr std::size_t kMaxInput = 3 * 1024 * 1024;

// The resource folder that holds the list, set once.
void installList(const std::string& file)
{
    static const bool ready = [] {
        const std::string folder = FuzzScratchFolder::shared().pathOf("res");
        std::filesystem::create_directories(folder + "/common/config");
        TQPath::getSingleton()->setResourcePath(folder.c_str());
        return true;
    }();
    (void)ready;
    FuzzScratchFolder::shared().write("res/" + DataFile::nameOf("sensitive_word"), file.data(), file.size());
}

void checkLists(const FilterWord& filter)
{
    for (const auto& [key, words] : filter.getWordMap()) {
        std::set<std::string> seen;
        for (const std::string& word : words) {
            std::size_t position = 0;
            if (word.empty() || FilterWord::GetKey(position, word) != key || !seen.insert(word).second)
                std::abort();
            // Also after another character: a word whose first character is cut short stays so at the end.
            if (!filter.HasFilterWord(word) || !filter.HasFilterWord("x" + word))
                std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size == 0 || size > kMaxInput)
        return 0;
    installList(fuzzDataFile(data, size));
    FilterWord filter;
    const bool loaded = filter.Init();
    if (!loaded && !filter.getWordMap().empty())
        std::abort();
    checkLists(filter);
    const FilterWord::WordMap first = filter.getWordMap();
    if (filter.Init() != loaded || filter.getWordMap() != first)
        std::abort();
    filter.HasFilterWord(std::string(reinterpret_cast<const char*>(data), size));
    AutoreleasePool::shared().drain();
    return 0;
}
