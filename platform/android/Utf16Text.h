// UTF-8 to UTF-16 and back, the way texts cross into Java strings and out of them.
#pragma once

#include <cstddef>
#include <string>

class Utf16Text {
public:
    // Each malformed UTF-8 sequence (a stray continuation byte, a truncated or overlong sequence, an
    // encoded surrogate, a value past U+10FFFF) becomes one U+FFFD; everything else, NUL included, is kept.
    static std::u16string fromUtf8(const std::string& text);
    // Surrogate pairs become one four-byte character; a lone surrogate becomes U+FFFD.
    static std::string toUtf8(const char16_t* units, size_t count);
    static std::string toUtf8(const std::u16string& text) { return toUtf8(text.data(), text.size()); }
};
