// Conversion-by-conversion filling of localised texts with a whitelist of kinds and a byte limit.
#include "LocalizedFormat.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Builds a text from a pattern without ever passing the pattern itself to snprintf. The format
// method copies ordinary bytes and lets readConversion examine each '%' that does not begin "%%";
// an accepted conversion whose kind matches the next argument goes to appendFilled, which composes
// a fresh format for that one value. Whatever is refused is copied as plain text, and the result
// is cut to the byte limit at the end.
constexpr std::size_t kMaxWidthDigits = 2;

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A conversion this formatter may fill: its flags and width, and its conversion letter.
struct Conversion {
    std::size_t length = 0; // bytes from the '%' through the letter
    std::string flagsAndWidth;
    char letter = 0;
};

// The conversion starting at `start` (a '%'), or one of length 0 when it is not one this formatter fills.
Conversion readConversion(const std::string& pattern, std::size_t start)
{
    Conversion conversion;
    std::size_t at = start + 1;
    while (at < pattern.size() && isFlag(pattern[at]))
        ++at;
    // Flags are consumed first, so leading zeros do not count as width: "%05d" has the flag 0 and
    // the width 5, while "%100d" has three width digits and is refused.
    const std::size_t widthStart = at;
    while (at < pattern.size() && isDigit(pattern[at]))
        ++at;
    if (at - widthStart > kMaxWidthDigits || at >= pattern.size())
        return conversion;
    const char letter = pattern[at];
    if (letter != 'd' && letter != 'i' && letter != 'u' && letter != 's')
        return conversion;
    // For "%-5d" the length is 4 and flagsAndWidth is "-5"; a length still at 0 is how the returns
    // above signal a refusal.
    conversion.length = at + 1 - start;
    conversion.flagsAndWidth = pattern.substr(start + 1, at - start - 1);
    conversion.letter = letter;
    return conversion;
}

template <typename Value>
void appendFormatted(std::string& out, const std::string& pieceFormat, Value value)
{
    // The first call only measures. The size leaves out the NUL, so the buffer gets one byte more
    // and is shortened again after the second call.
    const int size = std::snprintf(nullptr, 0, pieceFormat.c_str(), value);
    if (size <= 0)
        return;
    std::string piece(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(&piece[0], piece.size(), pieceFormat.c_str(), value);
    piece.resize(static_cast<std::size_t>(size));
    out += piece;
}

void appendFilled(std::string& out, const Conversion& conversion, const LocalizedFormat::Argument& argument)
{
    // The length modifier is set here to match the 64-bit argument: "%05d" with 42 runs as
    // "%05lld" and gives "00042".
    const std::string head = "%" + conversion.flagsAndWidth;
    switch (conversion.letter) {
    case 's':
        appendFormatted(out, head + "s", argument.words.c_str());
        break;
    case 'u':
        appendFormatted(out, head + "llu", static_cast<unsigned long long>(argument.number));
        break;
    default:
        appendFormatted(out, head + "lld", argument.number);
        break;
    }
}

void cutAtCharacterBoundary(std::string& text, std::size_t byteLimit)
{
    if (text.size() <= byteLimit)
        return;
    // The byte at the cut exists because the text is longer than the limit. With a limit of 4,
    // "abcé" (5 bytes) has a continuation byte at 4, so the cut moves back to 3 and leaves "abc".
    std::size_t cut = byteLimit;
    // A continuation byte at the cut means the character before it would be split: drop it whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

} // namespace

LocalizedFormat::Argument LocalizedFormat::Argument::integer(long long value)
{
    Argument argument;
    argument.isInteger = true;
    argument.number = value;
    return argument;
}

LocalizedFormat::Argument LocalizedFormat::Argument::text(std::string value)
{
    Argument argument;
    argument.words = std::move(value);
    return argument;
}

std::string LocalizedFormat::format(const std::string& pattern, const std::vector<Argument>& arguments,
                                    std::size_t byteLimit)
{
    std::string out;
    std::size_t nextArgument = 0;
    std::size_t at = 0;
    // Running until the limit is exceeded, not just reached, gives cutAtCharacterBoundary the byte
    // after the limit, which it needs to see a split character.
    while (at < pattern.size() && out.size() <= byteLimit) {
        const char c = pattern[at];
        if (c != '%') {
            out += c;
            ++at;
            continue;
        }
        if (at + 1 < pattern.size() && pattern[at + 1] == '%') {
            out += '%';
            at += 2;
            continue;
        }
        const Conversion conversion = readConversion(pattern, at);
        const bool wantsInteger = conversion.letter != 's';
        if (conversion.length == 0 || nextArgument >= arguments.size()
            || arguments[nextArgument].isInteger != wantsInteger) {
            // Only the '%' is copied and the argument stays in line for a later conversion: "%s:
            // %d" with the single integer 5 gives "%s: 5".
            out += c;
            ++at;
            continue;
        }
        appendFilled(out, conversion, arguments[nextArgument++]);
        at += conversion.length;
    }
    cutAtCharacterBoundary(out, byteLimit);
    return out;
}
