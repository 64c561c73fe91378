// Fuzz target: PNG bytes decoded by Image; a decoded picture encodes and decodes back to the same pixels.
#include "FuzzQuietLog.h"
#include "Image.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr std::size_t kMaxInput = 256 * 1024;
// Larger pictures are valid, but each costs its whole pixel buffer: they would slow the run, not widen it.
constexpr std::uint64_t kMaxPixels = 1u << 18;

std::uint32_t bigEndian32(const std::uint8_t* at)
{
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) | at[3];
}

// The size a PNG declares in its header chunk, which must come first; 0 when there is none.
std::uint64_t declaredPixels(const std::uint8_t* data, std::size_t size)
{
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return 0;
    return std::uint64_t(bigEndian32(data + 16)) * bigEndian32(data + 20);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size > kMaxInput || declaredPixels(data, size) > kMaxPixels)
        return 0;
    Image image;
    if (!image.initWithImageData(data, size, Image::FormatPng)) {
        if (!image.isEmpty() || !image.pixels().empty())
            std::abort();
        return 0;
    }
    if (image.pixels().size() != Image::byteCount(image.getWidth(), image.getHeight(), 4))
        std::abort();
    const std::vector<std::uint8_t> encoded = image.encodePng();
    Image again;
    if (!again.initWithImageData(encoded.data(), encoded.size(), Image::FormatPng) ||
        again.getWidth() != image.getWidth() || again.getHeight() != image.getHeight() || again.pixels() != image.pixels())
        std::abort();
    return 0;
}
