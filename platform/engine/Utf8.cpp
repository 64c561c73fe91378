// UTF-8 decoding and the right-to-left character classes.
#include "Utf8.h"

bool Utf8::decode(const std::string& text, std::vector<Utf8Char>* out)
{
    std::vector<Utf8Char> chars;
    chars.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t size = text.size();
    for (size_t at = 0; at < size;) {
        unsigned char lead = bytes[at];
        size_t length;
        char32_t c;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (length > size - at)
            return false;
        for (size_t i = 1; i < length; ++i) {
            unsigned char next = bytes[at + i];
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (c == 0 || overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        chars.push_back(Utf8Char{c, at, length});
        at += length;
    }
    out->swap(chars);
    return true;
}

bool Utf8::isRightToLeftOrJoining(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) ||   // Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic
           (c >= 0xFB1D && c <= 0xFDFF) ||   // Hebrew and Arabic presentation forms A
           (c >= 0xFE70 && c <= 0xFEFC) ||   // Arabic presentation forms B
           (c >= 0x10800 && c <= 0x10FFF) || // historic right-to-left scripts
           (c >= 0x1E800 && c <= 0x1EFFF) || // Adlam, Arabic mathematical letters
           c == 0x200C || c == 0x200D ||     // zero-width non-joiner and joiner
           c == 0x200F || c == 0x061C ||     // right-to-left and Arabic letter marks
           c == 0x202B || c == 0x202E || c == 0x2067; // right-to-left embedding, override, isolate
}
