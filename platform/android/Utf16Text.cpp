// UTF-8 and UTF-16 conversions for the Java bridge.
#include "Utf16Text.h"

namespace {
// Both directions work one character at a time: fromUtf8 decodes bytes to a code point and writes
// one or two units, while toUtf8 joins surrogate pairs and writes one to four bytes. Malformed
// input doesn't stop a conversion; it becomes this character, so such a text doesn't convert back
// to what it was.
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the character at text[i], advancing i past it; a malformed sequence advances by its valid prefix,
// at least one byte, and yields U+FFFD.
char32_t decodeUtf8(const std::string& text, size_t& i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // C0 and C1 are left out because they could only start overlong forms; they fall to the
        // last branch, as do stray continuation bytes and F5 to FF.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    size_t taken = 1;
    // Stops at the first byte that doesn't continue the sequence, so the next character isn't
    // swallowed: F0 9F 'z' takes two bytes and leaves z to be decoded.
    while (taken < length && i + taken < text.size() && isContinuation(static_cast<unsigned char>(text[i + taken]))) {
        value = (value << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
        ++taken;
    }
    i += taken;
    // The minimum catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800. F4 90 80 80 gives
    // 0x110000, past the last code point.
    if (taken < length || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacement;
    return value;
}

// Expects a code point up to U+10FFFF and doesn't check it. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
} // namespace

std::u16string Utf16Text::fromUtf8(const std::string& text)
{
    std::u16string out;
    // Enough for the whole result: no sequence yields more units than it has bytes, four bytes
    // giving two units at most.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = decodeUtf8(text, i);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its low ten bits
            // 0x200 give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string Utf16Text::toUtf8(const char16_t* units, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // Skips the low half, which has been used. An unpaired high surrogate consumes only
            // itself, so the unit after it is read afresh.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}
