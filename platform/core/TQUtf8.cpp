// Lead-byte counting.
#include "TQUtf8.h"

#include <cstdint>

// Counts and finds characters by lead byte alone, without checking the continuation bytes' values.
// The whole-text count runs the bounded one with SIZE_MAX, so only the NUL ends it.
size_t TQUtf8::leadLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    if ((lead & 0xFC) == 0xF8)
        return 5;
    if (lead == 0xFC || lead == 0xFE)
        return 6;
    return 1;
}

unsigned int TQUtf8::charCount(const char* text) { return charCount(text, SIZE_MAX); }

unsigned int TQUtf8::charCount(const char* text, size_t length)
{
    if (!text)
        return 0;
    unsigned int count = 0;
    size_t at = 0;
    while (at < length && text[at] != '\0') {
        size_t step = leadLength(static_cast<unsigned char>(text[at]));
        // Counted before its bytes are stepped over: E2 82 and then a NUL gives one character.
        ++count;
        // Step over the character's bytes, but never over the end or a terminator.
        for (size_t i = 0; i < step && at < length && (i == 0 || text[at] != '\0'); ++i)
            ++at;
    }
    return count;
}

size_t TQUtf8::lastCharStart(const char* text, size_t length)
{
    if (!text || length == 0)
        return 0;
    size_t at = length - 1;
    // For "a" and then C3 A9, it steps from offset 2 back to 1.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}
