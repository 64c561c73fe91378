// Conversion of design-table cell texts into typed columns, and the checked number casts their readers use.
#pragma once

#include <cstdint>

class TableCell {
public:
    // Leading white space, an optional sign and decimal digits; no digits give 0. The value saturates at
    // the ends of the 64-bit range, and the column keeps its low 32 bits (4294967297 reads as 1).
    static std::int64_t integerValue(const char* text);
    static int toInt(const char* text);
    // Like toInt, but a value below 1 reads as 100.
    static int toGuardedScale(const char* text);
    // A float in the C notation (hexadecimal, infinity and NaN forms too); a value not above 0, NaN and
    // no number read as 1.0.
    static float toScale(const char* text);
    // The integer's low 32 bits read unsigned, as the nearest float (-1 reads as 4294967296.0).
    static float toSound(const char* text);
    // The integer's low 32 bits read unsigned, widened (-1 reads as 4294967295).
    static std::int64_t toPay(const char* text);
    // A floating-point number in the C notation, 0 when there is none.
    static double toNumber(const char* text);

    // Truncates towards zero; values beyond the int range clamp to its ends and NaN gives 0.
    static int truncateToInt(double value);
    // The effect number of a sound column: its value truncated, or 0 (no sound) when it lies outside
    // the int range or is NaN.
    static int soundId(float value);
    // Column a times 1000 plus column b, wrapping in 32 bits as the two-column keys are defined.
    static int compositeKey(int first, int second);
};
