// SplitMix64: a 64-bit state stepped by a constant and mixed; every seed, 0 included, gives a full sequence.
#include "SeededRandomSource.h"

std::uint64_t SeededRandomSource::nextBits()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The top 24 bits, which a float holds exactly, so the result is below 1.
float SeededRandomSource::nextUnit() { return static_cast<float>(nextBits() >> 40) * (1.0f / 16777216.0f); }

// The top 31 bits.
int SeededRandomSource::nextInt() { return static_cast<int>(nextBits() >> 33); }
