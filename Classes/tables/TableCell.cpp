// Conversion of design-table cell texts into typed columns, and the checked number casts their readers use.
#include "TableCell.h"

#include "SaturatingCast.h"

#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// Cell texts are written in the C notation whatever locale the process runs in.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The low 32 bits of a two's-complement value, without relying on narrowing of out-of-range values.
std::uint32_t low32(std::int64_t value)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

int asSigned32(std::uint32_t bits)
{
    return bits <= static_cast<std::uint32_t>(std::numeric_limits<int>::max())
        ? static_cast<int>(bits)
        : static_cast<int>(bits - 0x80000000u) + std::numeric_limits<int>::min();
}

} // namespace

std::int64_t TableCell::integerValue(const char* text)
{
    if (!text)
        return 0;
    while (isCSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Accumulate the magnitude unsigned; the limit of the negative end is one larger than the positive.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    // Below this, ten times the magnitude plus a digit stays within the limit.
    const std::uint64_t safe = limit / 10;
    std::uint64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const unsigned digit = static_cast<unsigned>(*text - '0');
        // Once saturated, the remaining digits are read and change nothing.
        if (magnitude < safe)
            magnitude = magnitude * 10 + digit;
        else
            magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<std::int64_t>(magnitude);
    if (magnitude == limit)
        return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
}

int TableCell::toInt(const char* text)
{
    return asSigned32(low32(integerValue(text)));
}

int TableCell::toGuardedScale(const char* text)
{
    const int value = toInt(text);
    return value < 1 ? 100 : value;
}

float TableCell::toScale(const char* text)
{
    const float value = text ? strtof_l(text, nullptr, cLocale()) : 0.0f;
    return value > 0.0f ? value : 1.0f;
}

float TableCell::toSound(const char* text)
{
    return static_cast<float>(low32(integerValue(text)));
}

std::int64_t TableCell::toPay(const char* text)
{
    return static_cast<std::int64_t>(low32(integerValue(text)));
}

double TableCell::toNumber(const char* text)
{
    return text ? strtod_l(text, nullptr, cLocale()) : 0.0;
}

int TableCell::truncateToInt(double value) { return saturatingCast<int>(value); }

int TableCell::soundId(float value)
{
    const double widened = value;
    if (!(widened >= double(std::numeric_limits<int>::min()) && widened < 2147483648.0))
        return 0;
    return static_cast<int>(widened);
}

int TableCell::compositeKey(int first, int second)
{
    const std::uint32_t key = static_cast<std::uint32_t>(first) * 1000u + static_cast<std::uint32_t>(second);
    return asSigned32(key);
}
