// UTF-8 counting by lead byte, as every text widget counts its limits; never reads past the end or a NUL.
#pragma once

#include <cstddef>

class TQUtf8 {
public:
    // Bytes of the character a byte starts: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4, 111110xx 5,
    // 0xFC and 0xFE 6, any other byte (a stray continuation byte, 0xFD, 0xFF) 1.
    static size_t leadLength(unsigned char lead);
    // Characters of a NUL-terminated text; a character cut short by the terminator counts and ends it.
    static unsigned int charCount(const char* text);
    // Characters of the first `length` bytes, stopping early at a NUL; a character cut short by the end
    // counts and ends the count.
    static unsigned int charCount(const char* text, size_t length);
    // The byte offset where the last character of the first `length` bytes starts (stepping back over
    // continuation bytes 0x80-0xBF); 0 for an empty text.
    static size_t lastCharStart(const char* text, size_t length);
};
