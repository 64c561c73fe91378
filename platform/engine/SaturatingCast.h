// The library's one float-to-integer conversion: truncated toward zero, held to the target's range, NaN as 0.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

// A plain static_cast of a floating value outside the integer's range is undefined behaviour; every
// conversion of a computed or outside value goes through here instead.
template <class Int, class Float>
Int saturatingCast(Float value)
{
    static_assert(std::is_integral_v<Int>, "saturatingCast converts to an integer type");
    static_assert(std::is_floating_point_v<Float>, "saturatingCast converts from a floating type");
    if (std::isnan(value))
        return 0;
    // Compared in long double, where both limits of every integer type up to 64 bits are exact enough that
    // the bound itself is never rounded past the range.
    const long double v = value;
    constexpr long double lowest = static_cast<long double>(std::numeric_limits<Int>::lowest());
    constexpr long double highest = static_cast<long double>(std::numeric_limits<Int>::max());
    if (v <= lowest)
        return std::numeric_limits<Int>::lowest();
    if (v >= highest)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}
