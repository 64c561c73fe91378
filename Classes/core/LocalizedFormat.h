// Fills the conversions of a localised text from values its caller allows: downloaded texts are never trusted as formats.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class LocalizedFormat {
public:
    // One value a text may take, in the order its caller expects the text's conversions.
    struct Argument {
        static Argument integer(long long value);
        static Argument text(std::string value);

        bool isInteger = false;
        long long number = 0;
        std::string words;
    };

    // `pattern` with its conversions filled in order: the next expected argument fills the next conversion
    // of its kind (%d, %i or %u for an integer, %s for a text; the flags "-+ 0" and a width of up to two
    // digits allowed). "%%" gives "%". A conversion of another kind than the one expected, any other
    // conversion (%n, %x, %ld, a precision, a wider width) and conversions past the arguments stay as
    // written, so a stray "%n" or "%s" in a text is shown instead of read. The result holds at most
    // `byteLimit` bytes and is never cut inside a UTF-8 character.
    static std::string format(const std::string& pattern, const std::vector<Argument>& arguments,
                              std::size_t byteLimit);
};
