// Made-up text for archive tests and benchmarks: deterministic, and deflating about as well as real resources do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Exactly `bytes` bytes of words and line breaks; the same seed gives the same text.
std::string deflatableText(std::size_t bytes, uint32_t seed);
