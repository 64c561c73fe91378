// Loading the sensitive-word list and testing texts against it.
#include "FilterWord.h"

#include "DataFile.h"
#include "SharedInstance.h"
#include "TQInputStream.h"
#include "TQPath.h"
#include "TQString.h"

#include <cstring>

namespace {
using Singleton = SharedInstance<FilterWord, SharedInstancePolicy<FilterWord>, &FilterWord::_singleton>;

// The line buffer; the line reader needs one byte of it for its terminator.
constexpr unsigned int kLineBuffer = 256;
// Lines read after the first one; the rest of a longer file is ignored.
constexpr int kFurtherLines = 10002;
// How many bytes RomoveSpace takes from each end at most.
constexpr std::size_t kTrimLimit = 10002;
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The character length that a lead byte announces.
std::size_t characterLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 1; // a continuation byte on its own
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return 1; // 0xFE, 0xFF
}
} // namespace

FilterWord* FilterWord::_singleton = nullptr;

FilterWord* FilterWord::getSingleton() { return Singleton::get(); }

void FilterWord::purgeSingleton() { Singleton::purge(); }

FilterWord::FilterWord() = default;

FilterWord::~FilterWord() = default;

bool FilterWord::Init()
{
    TQString* path = TQPath::getResourceFileR(nullptr, DataFile::nameOf("sensitive_word").c_str());
    if (!path)
        return false;
    TQInputStream* stream = DataFile::streamWithFileR(path->getData());
    path->release();
    // A list that does not decipher is a broken list, not an empty one: answering true would let every
    // text pass without anyone noticing.
    if (!stream)
        return false;
    char line[kLineBuffer];
    bool read = true;
    if (stream->readLine(line, kLineBuffer - 1)) {
        if (std::strncmp(line, kByteOrderMark, 3) != 0) {
            read = false;
        } else {
            GetKeyWord(line + 3);
            for (int i = 0; i < kFurtherLines && stream->readLine(line, kLineBuffer - 1); ++i)
                GetKeyWord(line);
        }
    }
    stream->release();
    return read;
}

void FilterWord::GetKeyWord(const char* line)
{
    if (!line || !*line)
        return;
    std::string word(line);
    if (word.back() == '\r')
        word.pop_back();
    RomoveSpace(word, ' ');
    ToLower(word);
    if (word.empty())
        return;
    std::size_t position = 0;
    const long long key = GetKey(position, word);
    // The index answers whether the list holds the word already.
    if (!m_index.add(key, reinterpret_cast<const unsigned char*>(word.data()) + 1, word.size() - 1))
        return;
    m_wordMap[key].push_back(std::move(word));
}

bool FilterWord::HasFilterWord(const std::string& text) const
{
    if (m_wordMap.empty())
        return false;
    std::string copy = text;
    ToLower(copy);
    const auto* bytes = reinterpret_cast<const unsigned char*>(copy.data());
    std::size_t position = 0;
    while (position < copy.size()) {
        const std::size_t at = position;
        const long long key = GetKey(position, copy);
        if (m_index.matches(key, bytes + at + 1, copy.size() - at - 1))
            return true;
    }
    return false;
}

void FilterWord::ToLower(std::string& text)
{
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z')
            c = static_cast<char>(byte - 'A' + 'a');
    }
}

long long FilterWord::GetKey(std::size_t& position, const std::string& text)
{
    if (position >= text.size()) {
        ++position;
        return -1;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + position;
    const std::size_t length = characterLength(bytes[0]);
    const std::size_t left = text.size() - position;
    position += length;
    if (length > left)
        return bytes[0];
    unsigned long long key = 0;
    for (std::size_t i = 0; i < length; ++i)
        key |= static_cast<unsigned long long>(bytes[i]) << (8 * i);
    return static_cast<long long>(key);
}

void FilterWord::RomoveSpace(std::string& text, char c)
{
    std::size_t front = 0;
    while (front < text.size() && front < kTrimLimit && text[front] == c)
        ++front;
    text.erase(0, front);
    std::size_t back = 0;
    while (back < text.size() && back < kTrimLimit && text[text.size() - 1 - back] == c)
        ++back;
    text.erase(text.size() - back);
}
