// Corrected block TEA as published, over little-endian words.
#include "Xxtea.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const uint32_t kDelta = 0x9e3779b9;

inline uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void xxtea_encrypt_helper(uint32_t* v, uint32_t n, const uint32_t* k)
{
    if (n < 2)
        return;
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = 0; p < n - 1; ++p) {
            const uint32_t y = v[p + 1];
            z = v[p] += mix(sum, y, z, p, e, k);
        }
        const uint32_t y = v[0];
        z = v[n - 1] += mix(sum, y, z, p, e, k);
    }
}

void xxtea_decrypt_helper(uint32_t* v, uint32_t n, const uint32_t* k)
{
    if (n < 2)
        return;
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    while (rounds-- > 0) {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = n - 1; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, k);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mix(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

void padKey(const unsigned char* key, unsigned int keyLength, uint32_t k[4])
{
    unsigned char bytes[16] = {};
    if (key)
        std::memcpy(bytes, key, keyLength < 16 ? keyLength : 16);
    for (int i = 0; i < 4; ++i)
        k[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
               uint32_t(bytes[4 * i + 3]) << 24;
}

// Bytes to little-endian words, the last one completed with zero bytes.
std::vector<uint32_t> toWords(const unsigned char* data, size_t length, size_t wordCount)
{
    std::vector<uint32_t> words(wordCount, 0);
    for (size_t i = 0; i < length; ++i)
        words[i / 4] |= uint32_t(data[i]) << (8 * (i % 4));
    return words;
}

// The first `length` bytes of the words and a NUL, in a new[] buffer.
unsigned char* toBytes(const std::vector<uint32_t>& words, size_t length)
{
    unsigned char* out = new unsigned char[length + 1];
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
    out[length] = 0;
    return out;
}
} // namespace

unsigned char* xxtea_decrypt(const unsigned char* data, unsigned int length, const unsigned char* key,
                             unsigned int keyLength, unsigned int* outLength)
{
    if (outLength)
        *outLength = 0;
    const size_t n = length / 4 + (length % 4 != 0);
    if (!data || n < 2)
        return nullptr;
    std::vector<uint32_t> v = toWords(data, length, n);
    uint32_t k[4];
    padKey(key, keyLength, k);
    xxtea_decrypt_helper(v.data(), static_cast<uint32_t>(n), k);
    const uint64_t m = v[n - 1];
    if (m + 7 < 4 * uint64_t(n) || m > 4 * uint64_t(n) - 4)
        return nullptr;
    if (outLength)
        *outLength = static_cast<unsigned int>(m);
    return toBytes(v, static_cast<size_t>(m));
}

unsigned char* xxtea_encrypt(const unsigned char* data, unsigned int length, const unsigned char* key,
                             unsigned int keyLength, unsigned int* outLength)
{
    if (outLength)
        *outLength = 0;
    if (!data)
        length = 0;
    const size_t n = length / 4 + (length % 4 != 0) + 1;
    // The enciphered length must itself fit the unsigned length it is reported in.
    if (4 * uint64_t(n) > 0xFFFFFFFFu)
        return nullptr;
    std::vector<uint32_t> v = toWords(data, length, n);
    v[n - 1] = length;
    uint32_t k[4];
    padKey(key, keyLength, k);
    xxtea_encrypt_helper(v.data(), static_cast<uint32_t>(n), k);
    if (outLength)
        *outLength = static_cast<unsigned int>(4 * n);
    return toBytes(v, 4 * n);
}
