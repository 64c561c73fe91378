// Strict readings of numbers written as text in our own small formats: the whole text must be the number.
#pragma once

#include <cstddef>
#include <string_view>

// One finite decimal number, with optional spaces around it; false (and *value left alone) for anything else.
bool readFiniteNumber(std::string_view text, double* value);
// One whole number in the int range, with optional spaces around it.
bool readWholeNumber(std::string_view text, int* value);
// Exactly count finite numbers separated by commas ("1, 2.5, 3"); false for more, fewer or a bad one.
bool readNumberList(std::string_view text, std::size_t count, double* values);
