// Fuzz target: a texts or settings data file, deciphered by DataFile and read by LanguageTextParser.
//
// The first byte chooses: bit 0 set, the rest is a plaintext that the target enciphers with the key, so the
// run explores the line grammar; clear, the rest is the file as it lies on disk, so it explores the
// decipher's checks. Bit 1 chooses the settings file's reading over the texts file's.
#include "AutoreleasePool.h"
#include "DataFile.h"
#include "FuzzEncipher.h"
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "LanguageTextParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// A few lines of the longest kind the texts file allows.
constexpr std::size_t kMaxInput = 128 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size == 0 || size > kMaxInput)
        return 0;
    const bool enciphered = data[0] & 1;
    const bool settings = data[0] & 2;
    const std::string file = fuzzDataFile(data, size);
    // A nonempty plaintext always reads back.
    const bool deciphers = DataFile::streamWithBytes(reinterpret_cast<const unsigned char*>(file.data()),
                                                     static_cast<unsigned int>(file.size())) != nullptr;
    if (enciphered && size > 1 && !deciphers)
        std::abort();
    const std::string path = FuzzScratchFolder::shared().write("data", file.data(), file.size());
    auto* parser = new LanguageTextParser();
    if (settings)
        parser->parseForUpdate(path.c_str());
    else
        parser->parse(path.c_str());
    for (const char* key : {"str1", "", "GmUrl"}) {
        parser->valueOfKey(key);
        parser->valueOfKeyForUpdate(key);
    }
    parser->release();
    AutoreleasePool::shared().drain();
    return 0;
}
