// Strict UTF-8 decoding into code points, for text shaping and glyph layout.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct Utf8Char {
    char32_t codePoint;
    size_t offset; // byte offset of the character in the text
    size_t length; // its byte length
};

class Utf8 {
public:
    // The characters of a well-formed text; false (and nothing in *out) for an overlong form, a
    // surrogate, a value above U+10FFFF, a stray or missing continuation byte, or a NUL inside the text.
    static bool decode(const std::string& text, std::vector<Utf8Char>* out);
    // True for characters of right-to-left scripts (Hebrew, Arabic, Syriac, Thaana, N'Ko and their
    // presentation forms) and for the joining and direction controls.
    static bool isRightToLeftOrJoining(char32_t c);
};
