// Where the engine's random numbers come from: one installed source, which tests replace with a seeded one so
// that what depends on chance (the particles, the script loader's pace and draws) comes out the same on every run.
#pragma once

#include <cstdint>

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in [0, 1).
    virtual float nextUnit() = 0;
    // Starts the sequence again from the seed.
    virtual void seed(std::uint64_t seed) = 0;
    // A number in [low, high).
    float between(float low, float high) { return low + (high - low) * nextUnit(); }
    // A number in [0, 2147483647], as the C library's rand gives them.
    virtual int nextInt() = 0;

    // The installed source, else the C library's generator (rand, seeded with srand).
    static RandomSource* current();
    // Not owned: whoever installs a source takes it out (null) before it goes.
    static void install(RandomSource* source);
};
