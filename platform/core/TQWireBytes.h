// Little-endian integers as the server link and the engine-core streams store them.
#pragma once

#include <cstdint>
#include <vector>

namespace TQWireBytes {

// Writes integers low byte first and reads them back by shifts, so the host's byte order and
// alignment play no part. The readers need two or four readable bytes at `in`.
inline void putU8(std::vector<unsigned char>& out, std::uint8_t value) { out.push_back(value); }

inline void putU16(std::vector<unsigned char>& out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

inline void putU32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0xFF));
}

inline std::uint16_t getU16(const unsigned char* in)
{
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t getU32(const unsigned char* in)
{
    // Each byte is widened before its shift, since a promoted int would overflow for in[3] of 0x80
    // or more.
    return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

} // namespace TQWireBytes
