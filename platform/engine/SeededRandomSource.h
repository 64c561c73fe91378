// A random source that gives the same numbers for the same seed, on every machine (SplitMix64).
#pragma once

#include "RandomSource.h"

#include <cstdint>

class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed = 1) : m_state(seed) {}
    void seed(std::uint64_t seed) override { m_state = seed; }
    std::uint64_t nextBits();
    float nextUnit() override;
    int nextInt() override;

private:
    std::uint64_t m_state;
};
