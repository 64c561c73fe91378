// The engine-core string: one UTF-8 byte string in a reference-counted object, used by value or retained.
#pragma once

#include "EngineObject.h"

#include <map>
#include <string>

// Positions, lengths and counts are byte offsets. Every operation accepts any index and answers
// an empty or -1 result for one outside the text; a null text counts as "".
class TQString : public EngineObject {
public:
    TQString() = default;
    TQString(const char* text);
    TQString(const std::string& text) : m_text(text) {}
    TQString(const TQString& other) = default;
    // Decimal text of the number.
    explicit TQString(int number);
    explicit TQString(unsigned int number);
    ~TQString() override = default;

    // An autoreleased copy.
    static TQString* stringWithTQString(const TQString& other);

    // NUL-terminated, valid while the string is unchanged.
    const char* getData() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }
    const std::string& toStdString() const { return m_text; }

    unsigned int length() const { return static_cast<unsigned int>(m_text.size()); }
    bool isEmpty() const { return m_text.empty(); }
    // The byte at the index, 0 outside the text.
    char getChar(int index) const;
    char operator[](int index) const { return getChar(index); }

    // Index of the first match at or after start, or -1.
    int find(const char* text, int start = 0) const;
    // The same with ASCII letters compared without case.
    int findNoCase(const char* text, int start = 0) const;
    // A negative count, or one past the end, takes the rest; a position outside the text gives "".
    TQString substr(int position, int count = -1) const;
    // Pieces between the separators, numbered from 0 in text order. Empty pieces are kept unless
    // skipEmpty is set; an empty separator gives the whole text as piece 0.
    std::map<int, TQString> split(const char* separator, bool skipEmpty = false) const;
    // Replaces every occurrence, left to right, without rescanning replaced text. An empty `from`
    // changes nothing.
    void replace(const char* from, const char* to);
    // Drops every carriage return and line feed.
    void removeCRLF();

    TQString& append(const char* text);
    TQString& append(const TQString& text) { return append(text.m_text); }
    TQString& append(const std::string& text);
    // One byte, not its number.
    TQString& append(char byte);
    // Numbers as decimal text.
    TQString& append(int number);
    TQString& append(unsigned int number);
    TQString& append(long number);
    TQString& append(unsigned long number);
    TQString& append(long long number);
    TQString& append(unsigned long long number);

    template <class T>
    TQString& operator+=(const T& value) { return append(value); }
    TQString& operator+=(const char* text) { return append(text); }

    TQString operator+(const TQString& text) const { return TQString(*this).append(text); }
    TQString operator+(const char* text) const { return TQString(*this).append(text); }
    TQString operator+(int number) const { return TQString(*this).append(number); }

    TQString& operator=(const TQString& other) = default;
    TQString& operator=(const char* text);
    // The first length bytes of the text (which may hold NULs).
    TQString& assign(const char* text, size_t length)
    {
        m_text.assign(text, length);
        return *this;
    }
    TQString& operator=(const std::string& text);

    // Byte-exact comparisons.
    bool operator==(const TQString& other) const { return m_text == other.m_text; }
    bool operator==(const char* text) const;
    bool operator==(const std::string& text) const { return m_text == text; }
    template <class T>
    bool operator!=(const T& other) const { return !(*this == other); }

    // The decimal number at the start (after spaces, with an optional sign), clamped to the int
    // range; 0 when the text does not begin with a number.
    explicit operator int() const;

private:
    std::string m_text;
};

TQString operator+(const char* text, const TQString& string);
inline bool operator==(const char* text, const TQString& string) { return string == text; }
inline bool operator!=(const char* text, const TQString& string) { return !(string == text); }
