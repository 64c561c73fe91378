// The C library's generator as a random source.
#include "CLibraryRandomSource.h"

#include <cstdlib>

float CLibraryRandomSource::nextUnit()
{
    // 24 bits of the draw, so the float never rounds up to 1.
    constexpr int kBits = 1 << 24;
    return static_cast<float>(std::rand() % kBits) * (1.0f / static_cast<float>(kBits));
}

void CLibraryRandomSource::seed(std::uint64_t seed) { std::srand(static_cast<unsigned int>(seed)); }

// RAND_MAX is 2147483647 on the C libraries the library runs on, the range nextInt promises.
int CLibraryRandomSource::nextInt() { return std::rand(); }
