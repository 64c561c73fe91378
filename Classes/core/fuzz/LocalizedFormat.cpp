// Fuzz target: a downloaded localised text used as a format for one integer and one text.
#include "LocalizedFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
constexpr std::size_t kMaxInput = 16 * 1024;
constexpr std::size_t kByteLimit = 63;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::string pattern(reinterpret_cast<const char*>(data), size);
    const std::string shown = LocalizedFormat::format(
        pattern, {LocalizedFormat::Argument::integer(-42), LocalizedFormat::Argument::text("\xE6\x9B\xB4%n")},
        kByteLimit);
    if (shown.size() > kByteLimit)
        std::abort();
    return 0;
}
