// Parsing the readable form of battle reports into frames, and writing report files back as that form.
#include "BattleReportText.h"

#include "BattleCommand.h"
#include "BattleWire.h"
#include "TQDataTransStream.h"
#include "TQOutputStream.h"
#include "TQString.h"
#include "TQWireBytes.h"

#include <climits>
#include <cstdint>

namespace {
using Bytes = std::vector<unsigned char>;

// The largest size a 16-bit count or length can state. Larger texts, data fields and messages are
// refused, since their size would be cut when stored.
constexpr std::size_t kMaxCounted = 0xFFFF;
constexpr std::size_t kLengthSize = 2;
// A record starts with its 16-bit length and then its 16-bit command; the body begins at byte 4.
constexpr std::size_t kHeaderSize = 4;

enum class Kind { U8, U16, U32, I16, I32, Str, Data };

// One field type as a line names it. The range applies to the number kinds alone; str and data
// carry 0, 0 and are checked by size instead.
struct FieldType {
    const char* name;
    Kind kind;
    long long min;
    long long max;
};

const FieldType kFieldTypes[] = {
    {"u8", Kind::U8, 0, UCHAR_MAX},      {"u16", Kind::U16, 0, USHRT_MAX},     {"u32", Kind::U32, 0, UINT_MAX},
    {"i16", Kind::I16, SHRT_MIN, SHRT_MAX}, {"i32", Kind::I32, INT_MIN, INT_MAX}, {"str", Kind::Str, 0, 0},
    {"data", Kind::Data, 0, 0},
};

const char kHexDigits[] = "0123456789abcdef";

// Checks the decoded value as well as the byte pattern. C3 A9 gives (3 << 6) | 0x29 = 0xE9, which
// is fine; C0 80 has the right pattern but gives 0, below the 0x80 a two-byte form must reach, and
// is refused.
bool validUtf8(const unsigned char* text, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = text[i];
        std::size_t continuation;
        std::uint32_t code;
        std::uint32_t least;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            continuation = 1, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            continuation = 2, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            continuation = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // i is below size here, so the subtraction cannot wrap; a sequence cut off by the end of
        // the text is refused before its bytes are read.
        if (size - i - 1 < continuation)
            return false;
        for (std::size_t k = 1; k <= continuation; ++k) {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (text[i + k] & 0x3F);
        }
        // Refuses values written longer than needed, those above the last code point and the
        // surrogate halves, which UTF-8 does not allow.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += continuation + 1;
    }
    return true;
}

// ---- reading the text ----

struct Token {
    std::string text;
    // Kept because quotes change the meaning: "raw", "u8" or "12" in quotes is a text and never a
    // keyword or a number.
    bool quoted;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// None of the type names consists of hex digits alone, so the next field's type ends a run of hex
// bytes by itself.
bool isHexToken(const Token& token)
{
    if (token.quoted || token.text.empty())
        return false;
    for (char c : token.text) {
        if (hexValue(c) < 0)
            return false;
    }
    return true;
}

// The line's tokens up to its end or a comment.
bool tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error)
{
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        // Tested only between tokens, so a # inside quotes belongs to the text.
        if (i == n || line[i] == '#')
            return true;
        Token token{std::string(), line[i] == '"'};
        if (token.quoted) {
            for (++i; i < n && line[i] != '"'; ++i) {
                if (line[i] == '\\') {
                    // Tested before the next character is read, so a backslash at the very end of
                    // the line is an error and not a read past it.
                    if (i + 1 == n || (line[i + 1] != '"' && line[i + 1] != '\\')) {
                        error = "a text holds a backslash that is neither \\\" nor \\\\";
                        return false;
                    }
                    ++i;
                }
                token.text += line[i];
            }
            if (i == n) {
                error = "a text has no closing quote";
                return false;
            }
            ++i;
        } else {
            // The first character is no blank, # or quote here, so the token gets at least one
            // character and the outer loop moves on.
            while (i < n && !isBlank(line[i]) && line[i] != '#' && line[i] != '"')
                token.text += line[i++];
        }
        // Tokens need a blank between them: both ab"cd" and "ab"cd stop here, while a comment may
        // follow directly.
        if (i < n && !isBlank(line[i]) && line[i] != '#') {
            error = "\"" + token.text + "\" runs into the next token";
            return false;
        }
        tokens.push_back(std::move(token));
    }
}

// A decimal or 0x integer with an optional minus sign; false when it is none. A value beyond 2^40 is
// held there, outside the range of every type.
bool parseInteger(const std::string& text, long long& value)
{
    // Holding the value keeps long digit runs from overflowing: below the cap, one more hex digit
    // stays under 2^44, and the range check in writeField then refuses it.
    constexpr long long kCap = 1LL << 40;
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    const bool hex = text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0;
    const int base = hex ? 16 : 10;
    if (hex)
        i += 2;
    // Catches an empty text, a lone minus sign and a bare 0x, which have no digits.
    if (i == text.size())
        return false;
    value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexValue(text[i]);
        // hexValue also knows a to f, so the base test is what refuses "1a" as a decimal.
        if (digit < 0 || digit >= base)
            return false;
        value = value >= kCap ? kCap : value * base + digit;
    }
    if (negative)
        value = -value;
    return true;
}

void appendHex(const std::string& digits, Bytes& bytes)
{
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(hexValue(digits[i]) * 16 + hexValue(digits[i + 1])));
}

// Hex tokens from `at` on, while they last; false for one with an odd number of digits.
bool takeHex(const std::vector<Token>& tokens, std::size_t& at, Bytes& bytes, std::string& error)
{
    for (; at < tokens.size() && isHexToken(tokens[at]); ++at) {
        // Each token holds whole bytes: "0a1b 2c" gives three bytes, while "0a1 b2c" is an error
        // although its digits would add up.
        if (tokens[at].text.size() % 2 != 0) {
            error = "\"" + tokens[at].text + "\" has an odd number of hex digits";
            return false;
        }
        appendHex(tokens[at].text, bytes);
    }
    return true;
}

std::string tooLong(const char* what, std::size_t size, const char* limit)
{
    return std::string(what) + " of " + std::to_string(size) + " bytes is too long for its 16-bit " + limit;
}

bool writeField(const FieldType& type, const std::vector<Token>& tokens, std::size_t& at, TQDataTransStream& message,
                std::string& error)
{
    // Handled before the test for a missing value, since data may have no hex after it and then
    // writes an empty field.
    if (type.kind == Kind::Data) {
        Bytes bytes;
        if (!takeHex(tokens, at, bytes, error))
            return false;
        if (bytes.size() > kMaxCounted) {
            error = tooLong("a data field", bytes.size(), "count");
            return false;
        }
        message.writeData(bytes.data(), bytes.size());
        return true;
    }
    if (at == tokens.size()) {
        error = std::string(type.name) + " has no value";
        return false;
    }
    // Steps past the value, so that the caller finds the next field's type at this index.
    const Token& value = tokens[at++];
    if (type.kind == Kind::Str) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(value.text.data());
        // The quotes are required, so a forgotten text does not swallow the next type name as its
        // value.
        if (!value.quoted) {
            error = "str needs a double-quoted text, not " + value.text;
            return false;
        }
        if (!validUtf8(bytes, value.text.size())) {
            error = "a text that is not UTF-8";
            return false;
        }
        if (value.text.size() > kMaxCounted) {
            error = tooLong("a text", value.text.size(), "count");
            return false;
        }
        message << TQString(value.text);
        return true;
    }
    long long number = 0;
    if (value.quoted || !parseInteger(value.text, number)) {
        error = std::string(type.name) + " needs a decimal or 0x number, not " + value.text;
        return false;
    }
    // Needed before the casts below, which would cut a value silently: u8 256 would become 0. A
    // minus sign passes parseInteger, so u8 -1 is refused here.
    if (number < type.min || number > type.max) {
        error = value.text + " is out of the range of " + type.name;
        return false;
    }
    switch (type.kind) {
    case Kind::U8: message << static_cast<unsigned char>(number); break;
    case Kind::U16: message << static_cast<unsigned short>(number); break;
    case Kind::U32: message << static_cast<unsigned int>(number); break;
    case Kind::I16: message << static_cast<short>(number); break;
    default: message << static_cast<int>(number); break;
    }
    return true;
}

const FieldType* fieldType(const Token& token)
{
    for (const FieldType& type : kFieldTypes) {
        if (!token.quoted && token.text == type.name)
            return &type;
    }
    return nullptr;
}

// One line that holds something: a message's command and body, or raw bytes.
struct Item {
    bool raw;
    Bytes bytes;
};

bool parseLine(const std::vector<Token>& tokens, Item& item, std::string& error)
{
    // Token 0 is the command or the word raw; the caller makes sure that it exists.
    std::size_t at = 1;
    if (!tokens[0].quoted && tokens[0].text == "raw") {
        item.raw = true;
        if (!takeHex(tokens, at, item.bytes, error))
            return false;
        // takeHex stops at the first token that is not hex, so anything left over is reported and
        // not ignored.
        if (item.bytes.empty() || at != tokens.size()) {
            error = at != tokens.size() ? "raw holds \"" + tokens[at].text + "\", which is no hex bytes" : "raw holds no bytes";
            return false;
        }
        return true;
    }
    long long command = 0;
    if (tokens[0].quoted || !parseInteger(tokens[0].text, command) || command < 0 || command > USHRT_MAX) {
        error = "\"" + tokens[0].text + "\" is neither raw nor a command number";
        return false;
    }
    TQDataTransStream message(static_cast<unsigned short>(command));
    while (at < tokens.size()) {
        const FieldType* type = fieldType(tokens[at]);
        if (!type) {
            error = "\"" + tokens[at].text + "\" is not a field type";
            return false;
        }
        ++at;
        if (!writeField(*type, tokens, at, message, error))
            return false;
    }
    // The length also counts its own two bytes, so the command and body may take 65533 bytes at
    // most. Checked here, where the line number can still be added to the error.
    if (kLengthSize + message.contents().size() > kMaxCounted) {
        error = tooLong("a message", kLengthSize + message.contents().size(), "length");
        return false;
    }
    item.raw = false;
    // The contents start with the command; toReport puts the length in front of them.
    item.bytes = message.contents();
    return true;
}

bool parseText(const std::string& text, std::vector<Item>& items, std::string& error)
{
    std::size_t start = 0;
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Lines ending in a carriage return and a newline are read like plain ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // For a last line without a newline this passes the end of the text, which ends the loop.
        start = end + 1;
        std::vector<Token> tokens;
        Item item{};
        std::string problem;
        // parseLine reads token 0, so it is only called when there is one. Blank lines and comment
        // lines give no item but still count in the line number.
        if (!tokenize(line, tokens, problem) || (!tokens.empty() && !parseLine(tokens, item, problem))) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        if (!tokens.empty())
            items.push_back(std::move(item));
    }
    return true;
}

// ---- writing the text ----

// Reads a record's body by a layout and writes each field as a type and a value; the record matches when
// every read fits and no byte is left over.
class LayoutReader {
public:
    // Keeps a pointer into the caller's bytes, which must stay in place while the layout reads.
    LayoutReader(const unsigned char* body, std::size_t size) : m_at(body), m_left(size) {}

    bool matched() const { return m_ok && m_left == 0; }
    bool ok() const { return m_ok; }
    const std::string& fields() const { return m_fields; }

    void u8() { number("u8", 1); }
    void u16() { number("u16", 2); }
    void u32() { number("u32", 4); }
    void u32s(int count)
    {
        for (int i = 0; i < count; ++i)
            u32();
    }
    int i32()
    {
        const unsigned char* at = take(4);
        const int value = at ? static_cast<int>(TQWireBytes::getU32(at)) : 0;
        if (at)
            m_fields += " i32 " + std::to_string(value);
        return value;
    }
    // A count field: the elements that follow, or 0 and no match when the bytes left cannot hold them.
    unsigned int count(std::size_t elementSize)
    {
        const int value = i32();
        const unsigned int elements = value > 0 ? static_cast<unsigned int>(value) : 0;
        // Compared by division, so no product can overflow, and a false count cannot set off a
        // huge loop: a count of 1000 with 80 bytes left and elements of 8 is above 10 and fails. A
        // negative count gives no elements but stays in the line as it was.
        if (elements > m_left / elementSize) {
            m_ok = false;
            return 0;
        }
        return elements;
    }
    void str()
    {
        const unsigned char* at = take(2);
        // The count decides how many bytes are taken, and take refuses more than are left. A text
        // of size 0 is valid and is written as two quotes.
        const unsigned char* text = at ? take(TQWireBytes::getU16(at)) : nullptr;
        if (!text)
            return;
        const std::size_t size = TQWireBytes::getU16(at);
        // Only texts that a line can carry as they stand; the record is written raw otherwise.
        for (std::size_t i = 0; i < size; ++i) {
            if (text[i] < 0x20 || text[i] == 0x7F)
                m_ok = false;
        }
        if (!m_ok || !validUtf8(text, size)) {
            m_ok = false;
            return;
        }
        m_fields += " str \"";
        for (std::size_t i = 0; i < size; ++i) {
            // The same two characters that tokenize accepts after a backslash, so the text reads
            // back unchanged.
            if (text[i] == '"' || text[i] == '\\')
                m_fields += '\\';
            m_fields += static_cast<char>(text[i]);
        }
        m_fields += '"';
    }

private:
    const unsigned char* take(std::size_t count)
    {
        // Once a read fails, all later ones fail too. A layout can therefore run on without
        // testing each field, and the text gathered so far is simply not used.
        if (!m_ok || m_left < count) {
            m_ok = false;
            return nullptr;
        }
        const unsigned char* at = m_at;
        m_at += count;
        m_left -= count;
        return at;
    }
    void number(const char* type, std::size_t width)
    {
        const unsigned char* at = take(width);
        if (!at)
            return;
        std::uint32_t value = 0;
        // Starts at the highest byte because the lowest is stored first: 34 12 gives 0x12, then
        // 0x1234, written as 4660.
        for (std::size_t i = width; i-- > 0;)
            value = (value << 8) | at[i];
        m_fields += std::string(" ") + type + " " + std::to_string(value);
    }

    const unsigned char* m_at;
    std::size_t m_left;
    bool m_ok = true;
    std::string m_fields;
};

// With both names empty the body has 2 + 1 + 8 + 2 + 2 + 24 = 39 bytes. A shorter one, such as a
// status alone, does not match and is written raw.
void beginLayout(LayoutReader& read)
{
    read.u16();  // status
    read.u8();
    read.u32s(2);
    read.str();
    read.str();
    read.u32s(6);
}

void fightersLayout(LayoutReader& read)
{
    const unsigned int fighters = read.count(BattleWire::kFighterSize);
    // ok() stops the loop at the first field that does not fit, instead of running through the
    // remaining fighters for nothing.
    for (unsigned int i = 0; i < fighters && read.ok(); ++i) {
        read.u8();
        read.u32s(5);
        read.u8();
        read.u16();
        read.u16();
        read.str();
        read.u32s(6);
        const unsigned int extras = read.count(BattleWire::kExtraValueSize);
        for (unsigned int k = 0; k < extras; ++k)
            read.i32();
    }
    // The levels follow as a second run after all the fighters, one for each in the same order,
    // and are not part of a fighter's own fields.
    for (unsigned int i = 0; i < fighters && read.ok(); ++i)
        read.i32();  // red level
}

void actsLayout(LayoutReader& read)
{
    const unsigned int acts = read.count(BattleWire::kActSize);
    for (unsigned int i = 0; i < acts && read.ok(); ++i) {
        read.i32();
        read.i32();
        read.u8();
        read.u16();
        read.u16();
        read.u16();
        // Skills first, then statuses. Both are a count and that many pairs of numbers, hence two
        // reads for each element.
        for (std::size_t pairSize : {BattleWire::kSkillSize, BattleWire::kStatusSize}) {
            const unsigned int pairs = read.count(pairSize);
            for (unsigned int k = 0; k < pairs * 2; ++k)
                read.i32();
        }
        const unsigned int changes = read.count(BattleWire::kLifeChangeSize);
        for (unsigned int k = 0; k < changes; ++k)
            read.i32();
        read.u16();
    }
}

// The typed line of a whole record, or false when its command has no layout or it does not match one.
bool typedLine(const unsigned char* record, std::size_t size, std::string& text)
{
    // A record of length 2 or 3 is well formed but has no room for a command, so it can only be
    // written raw.
    if (size < kHeaderSize)
        return false;
    const unsigned short command = TQWireBytes::getU16(record + kLengthSize);
    void (*layout)(LayoutReader&) = nullptr;
    switch (command) {
    case BattleCommandBegin: layout = beginLayout; break;
    case BattleCommandFighters: layout = fightersLayout; break;
    case BattleCommandActs: layout = actsLayout; break;
    default: return false;
    }
    LayoutReader read(record + kHeaderSize, size - kHeaderSize);
    layout(read);
    // Nothing is added to the text before this test, so the caller can write the same record raw
    // after a false.
    if (!read.matched())
        return false;
    text += std::to_string(command) + read.fields() + "\n";
    return true;
}

// Writes the high digit first and two digits for each byte, as takeHex reads them: the bytes 0A
// and F3 give "raw 0a f3".
void rawLine(const unsigned char* bytes, std::size_t size, std::string& text)
{
    text += "raw";
    for (std::size_t i = 0; i < size; ++i) {
        text += ' ';
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0F];
    }
    text += '\n';
}
} // namespace

bool BattleReportText::toReport(const std::string& text, std::vector<unsigned char>& report, std::string& error)
{
    std::vector<Item> items;
    // On an error the report is left as it was. A text of blank lines and comments succeeds with
    // an empty report.
    if (!parseText(text, items, error))
        return false;
    TQOutputStream file;
    for (const Item& item : items) {
        // A raw line gets no length, because it stands for file bytes as they are; the raw lines
        // of fromReport already hold the record's own length.
        if (!item.raw)
            file.writeUShort(static_cast<unsigned short>(kLengthSize + item.bytes.size()));
        file.write(item.bytes.data(), static_cast<unsigned int>(item.bytes.size()));
    }
    report.assign(file.getData(), file.getData() + file.getLength());
    return true;
}

bool BattleReportText::toMessage(const std::string& text, std::vector<unsigned char>& contents, std::string& error)
{
    std::vector<Item> items;
    if (!parseText(text, items, error))
        return false;
    // A message has no length in front, and a raw line could hold any bytes, so just one typed
    // line is accepted. A text without one is refused as well.
    if (items.size() != 1 || items[0].raw) {
        error = items.size() == 1 ? "a message body is one message line, not raw bytes"
                                  : "a message body is one message line; the text holds " + std::to_string(items.size());
        return false;
    }
    contents = items[0].bytes;
    return true;
}

std::string BattleReportText::fromReport(const unsigned char* bytes, std::size_t size)
{
    std::string text;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t left = size - at;
        // A single last byte cannot hold a length and gives 0, which sends it to the raw line
        // below.
        const std::size_t length = left >= kLengthSize ? TQWireBytes::getU16(bytes + at) : 0;
        // The same rule by which playReport calls a record bad. Where the next record would start
        // is unknown, so all the rest goes into one raw line and nothing is lost.
        if (length < kLengthSize || length > left) {
            rawLine(bytes + at, left, text);
            break;
        }
        if (!typedLine(bytes + at, length, text))
            rawLine(bytes + at, length, text);
        // The length is at least 2 here, so each round moves on and the loop ends.
        at += length;
    }
    return text;
}
