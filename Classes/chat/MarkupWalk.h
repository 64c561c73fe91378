// The walk over a marked-up text: colour segments, item segments and items, handed to a sink as they are read.
#pragma once

#include <cstddef>
#include <string_view>

class MarkupSink;

// The markup: "*" and two digits select a colour, "_" breaks the line, "#(" ... ")" embeds a button or a
// picture, and what follows the first "^" is never shown but carries the link strings. The source is only read.
// A walk takes time linear in the text (the sorting of the colour segments' heads aside, done only for texts that
// ask the one question needing it).
class MarkupWalk {
public:
    static void walk(std::string_view source, MarkupSink& sink);

    // A decimal field as atoi reads it (leading blanks, a sign, the digits up to the first other byte; 0
    // without digits), held to the int range instead of overflowing.
    static int readDecimal(std::string_view field);
    // The bytes readDecimal reads of the field: the blanks, the sign and the digits.
    static std::size_t decimalLength(std::string_view field);
};
