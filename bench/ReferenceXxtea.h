// The yardstick of the decipher benchmarks: corrected block TEA deciphering a word array in place, written
// from the published algorithm (no framing, no byte conversion), and the data-file key as its four words.
#pragma once

#include "DataFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline void referenceDecipher(uint32_t* v, uint32_t n, const uint32_t key[4])
{
    const uint32_t delta = 0x9e3779b9;
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * delta;
    uint32_t y = v[0], z;
    do {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
        }
        z = v[n - 1];
        y = v[0] -= (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
        sum -= delta;
    } while (--rounds);
}

// A file image as the words the reference deciphers (the benchmarks run on little-endian hosts).
struct ReferenceBlock {
    std::vector<uint32_t> words;
    uint32_t key[4] = {};

    explicit ReferenceBlock(const std::string& enciphered) : words(enciphered.size() / 4)
    {
        std::memcpy(words.data(), enciphered.data(), words.size() * 4);
        const std::string k = DataFile::key();
        unsigned char padded[16] = {};
        std::memcpy(padded, k.data(), k.size() < 16 ? k.size() : 16);
        std::memcpy(key, padded, 16);
    }
};
