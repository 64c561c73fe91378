// The engine-core string's operations on bytes.
#include "TQString.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
// Searches, cuts, edits and converts a byte string, turning int indexes into size_t only once
// negative ones are ruled out. A null text becomes "" where it is stored, appended or compared,
// while the searches answer -1 for it. Replacing and line-break removal build their result in a
// separate string and swap it in at the end. Numbers are appended as std::to_string text through
// the std::string overload.
const char* orEmpty(const char* text) { return text ? text : ""; }

// Both texts must hold at least count bytes, as no terminator is looked for; a count of 0 matches.
bool sameNoCase(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // tolower is undefined for negative values other than EOF, so bytes from 0x80 up must pass
        // through unsigned char where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
} // namespace

TQString::TQString(const char* text) : m_text(orEmpty(text)) {}

TQString::TQString(int number) : m_text(std::to_string(number)) {}

TQString::TQString(unsigned int number) : m_text(std::to_string(number)) {}

TQString* TQString::stringWithTQString(const TQString& other)
{
    TQString* copy = new TQString(other);
    copy->autorelease();
    return copy;
}

char TQString::getChar(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_text.size())
        return 0;
    return m_text[static_cast<size_t>(index)];
}

int TQString::find(const char* text, int start) const
{
    // A start equal to the length is allowed: in "abc" an empty text is found at 3 from start 3,
    // while start 4 gives -1.
    if (!text || start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int TQString::findNoCase(const char* text, int start) const
{
    if (!text || start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    size_t needle = std::strlen(text);
    // The sum avoids an unsigned subtraction that would wrap for a needle longer than the text:
    // with 3 bytes and a needle of 5, 0 + 5 <= 3 fails at once.
    for (size_t at = static_cast<size_t>(start); at + needle <= m_text.size(); ++at) {
        if (sameNoCase(m_text.data() + at, text, needle))
            return static_cast<int>(at);
    }
    return -1;
}

TQString TQString::substr(int position, int count) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_text.size())
        return TQString();
    // std::string cuts an overlong count at the end, so position 3 and count 10 on "hello" give
    // "lo".
    size_t take = count < 0 ? std::string::npos : static_cast<size_t>(count);
    return TQString(m_text.substr(static_cast<size_t>(position), take));
}

std::map<int, TQString> TQString::split(const char* separator, bool skipEmpty) const
{
    std::map<int, TQString> pieces;
    size_t separatorLength = separator ? std::strlen(separator) : 0;
    // An empty separator would be found at start again and again without moving it, and the loop
    // below would never end.
    if (separatorLength == 0) {
        if (!(skipEmpty && m_text.empty()))
            pieces[0] = *this;
        return pieces;
    }
    int number = 0;
    size_t start = 0;
    while (true) {
        size_t end = m_text.find(separator, start);
        // "a,,b" split at "," gives 0 "a", 1 "", 2 "b"; with skipEmpty "b" becomes piece 1,
        // because number advances only when a piece is stored. A trailing separator yields a last
        // empty piece.
        std::string piece = m_text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!(skipEmpty && piece.empty()))
            pieces[number++] = TQString(piece);
        if (end == std::string::npos)
            break;
        start = end + separatorLength;
    }
    return pieces;
}

void TQString::replace(const char* from, const char* to)
{
    if (!from || !*from)
        return;
    const std::string needle(from);
    const std::string replacement(orEmpty(to));
    std::string result;
    size_t start = 0;
    // The search runs over the old text, never over result, so replacing "a" with "aa" ends:
    // "xaya" becomes "xaayaa".
    for (size_t at = m_text.find(needle); at != std::string::npos; at = m_text.find(needle, start)) {
        result.append(m_text, start, at - start);
        result += replacement;
        start = at + needle.size();
    }
    // The needle is not empty, so start is still 0 only when nothing matched.
    if (start == 0)
        return;
    result.append(m_text, start, std::string::npos);
    m_text.swap(result);
}

void TQString::removeCRLF()
{
    std::string kept;
    kept.reserve(m_text.size());
    // Line breaks vanish without a space in their place: "a\r\nb" becomes "ab".
    for (char byte : m_text) {
        if (byte != '\r' && byte != '\n')
            kept += byte;
    }
    m_text.swap(kept);
}

TQString& TQString::append(const char* text)
{
    m_text += orEmpty(text);
    return *this;
}

TQString& TQString::append(const std::string& text)
{
    m_text += text;
    return *this;
}

TQString& TQString::append(char byte)
{
    m_text += byte;
    return *this;
}

TQString& TQString::append(int number) { return append(std::to_string(number)); }
TQString& TQString::append(unsigned int number) { return append(std::to_string(number)); }
TQString& TQString::append(long number) { return append(std::to_string(number)); }
TQString& TQString::append(unsigned long number) { return append(std::to_string(number)); }
TQString& TQString::append(long long number) { return append(std::to_string(number)); }
TQString& TQString::append(unsigned long long number) { return append(std::to_string(number)); }

TQString& TQString::operator=(const char* text)
{
    m_text = orEmpty(text);
    return *this;
}

TQString& TQString::operator=(const std::string& text)
{
    m_text = text;
    return *this;
}

// A null text equals an empty string.
bool TQString::operator==(const char* text) const { return m_text == orEmpty(text); }

TQString::operator int() const
{
    // strtol stops at the first byte that is not part of the number and saturates on overflow.
    long value = std::strtol(m_text.c_str(), nullptr, 10);
    // Matters where long is wider than int: "3000000000" then gives INT_MAX instead of a wrapped
    // value.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

TQString operator+(const char* text, const TQString& string) { return TQString(text).append(string); }
