// The random source behind the C library's rand: what the process draws when no test installed a source of its own.
#pragma once

#include "RandomSource.h"

class CLibraryRandomSource : public RandomSource {
public:
    float nextUnit() override;
    // srand with the seed's low bits.
    void seed(std::uint64_t seed) override;
    int nextInt() override;
};
