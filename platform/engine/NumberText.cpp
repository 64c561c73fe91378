// Number texts, independent of the C locale.
#include "NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace {
std::string_view trimmed(std::string_view text)
{
    const char* spaces = " \t\r\n";
    std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

template <class T>
bool readWhole(std::string_view text, T* value)
{
    text = trimmed(text);
    // std::from_chars takes a leading minus but no plus, so a single plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T read{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), read);
    // The reading must end exactly at the end of the text: "12px" stops at the "p" and is refused,
    // though 12 was read.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    *value = read;
    return true;
}
} // namespace

bool readFiniteNumber(std::string_view text, double* value)
{
    double read = 0;
    // std::from_chars also reads "inf" and "nan" as doubles, so a successful reading still has to
    // be tested for being finite.
    if (!readWhole(text, &read) || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

bool readWholeNumber(std::string_view text, int* value)
{
    // Read wider than int, then narrowed: 3000000000 is read but fails the range test, and a
    // number too large for long long already fails in readWhole.
    long long read = 0;
    if (!readWhole(text, &read) || read < INT_MIN || read > INT_MAX)
        return false;
    *value = static_cast<int>(read);
    return true;
}

bool readNumberList(std::string_view text, std::size_t count, double* values)
{
    std::vector<double> read;
    while (true) {
        std::size_t comma = text.find(',');
        double number = 0;
        if (!readFiniteNumber(text.substr(0, comma), &number))
            return false;
        read.push_back(number);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // With count 2, "1,2,3" and "1,2," both stop here after the second number, before anything
        // behind the comma is read.
        if (read.size() == count) // a further number would follow
            return false;
    }
    if (read.size() != count)
        return false;
    // Copied only once the whole list has been accepted, so a refused text leaves values
    // untouched.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = read[i];
    return true;
}
