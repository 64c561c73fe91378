// Fuzz target: the plain form of a marked-up chat text by which the chat measures a line (Global::getPureStr).
#include "AutoreleasePool.h"
#include "Global.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr std::size_t kMaxInput = 64 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    // The text ends at its first NUL, as a C text does.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* source = text.c_str();
    const std::size_t length = std::strlen(source);
    int groups = 0;
    const std::string plain = Global::getPureStr(source, &groups);
    // Never more than the text, never a group that did not close, the same with no counter.
    if (plain.size() > length)
        std::abort();
    const auto closings = std::count(source, source + length, ')');
    if (groups < 0 || groups > closings)
        std::abort();
    if (plain != Global::getPureStr(source, nullptr))
        std::abort();
    AutoreleasePool::shared().drain();
    return 0;
}
