// A random source whose numbers are those of the GNU C library's rand after srand(seed), on every machine and
// whatever C library the process has, so that a seeded run paces like the device's.
#pragma once

#include "RandomSource.h"

#include <cstdint>

class LibcRandomSource : public RandomSource {
public:
    explicit LibcRandomSource(unsigned int value = 1) { seed(value); }
    // As srand with the seed's low bits: seed 0 counts as 1.
    void seed(std::uint64_t seed) override;
    int nextInt() override;
    // The top 24 of nextInt's 31 bits, so the result is below 1.
    float nextUnit() override { return static_cast<float>(nextInt() >> 7) * (1.0f / 16777216.0f); }

private:
    // The additive feedback generator's ring of words: r[i] = r[i - 31] + r[i - 3].
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t m_state[kDegree] = {};
    int m_rear = 0;
};
