// Number readings of engine strings, independent of the C locale.
#include "EngineString.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace {
// Skips leading blanks and one plus sign, because std::from_chars accepts neither; a minus sign is
// left for it to read.
std::string_view numberStart(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    return std::string_view(text).substr(at);
}
} // namespace

EngineString* EngineString::create(const std::string& text)
{
    auto* string = new EngineString(text);
    string->autorelease();
    return string;
}

int EngineString::intValue() const
{
    std::string_view view = numberStart(m_text);
    // Parsed wider than int so that the value can be clamped: "3000000000" gives INT_MAX.
    long long value = 0;
    auto result = std::from_chars(view.data(), view.data() + view.size(), value);
    // Too large even for long long, so only the sign decides which limit is returned.
    if (result.ec == std::errc::result_out_of_range)
        return !view.empty() && view[0] == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double EngineString::doubleValue() const
{
    std::string_view view = numberStart(m_text);
    double value = 0;
    auto result = std::from_chars(view.data(), view.data() + view.size(), value);
    // from_chars also reads "inf" and "nan"; these count as 0, as does a number out of double's
    // range, which does not saturate here.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

bool EngineString::boolValue() const
{
    // The match is exact: "True" falls through to the number reading and is false.
    if (m_text == "true" || m_text == "yes")
        return true;
    return doubleValue() != 0;
}
