// The line grammar of the texts and settings files.
#include "LanguageTextParser.h"

#include "DataFile.h"
#include "SharedInstance.h"
#include "TQInputStream.h"
#include "TQString.h"
#include "UserInfoSnapshot.h"

#include <cstring>
#include <vector>

// Loads two line-based files into two string maps, one for texts and one for settings, and answers
// lookups with pointers into them. The constructor loads both; parse and parseForUpdate share
// readEntries, which tracks block comments across lines and hands the remaining lines to readEntry
// to cut out key and value. Both ways of loading the settings end in publishGmUrl, so the
// published value follows the map.
LanguageTextParser* LanguageTextParser::_singleton = nullptr;

namespace {
using Singleton =
    SharedInstance<LanguageTextParser, SharedObjectPolicy<LanguageTextParser>, &LanguageTextParser::_singleton>;
}

LanguageTextParser* LanguageTextParser::getSingleton() { return Singleton::get(); }

void LanguageTextParser::purgeSingleton() { Singleton::purge(); }

LanguageTextParser::LanguageTextParser()
{
    if (TQString* texts = DataFile::resolve("i18n"))
        parse(texts->getData());
    languageTextParserForUpdate();
}

LanguageTextParser::~LanguageTextParser()
{
    m_texts.clear();
    m_settings.clear();
}

void LanguageTextParser::parse(const char* fullPath)
{
    // Nothing is cleared first, unlike in parseForUpdate: earlier texts stay unless the new file
    // has the same key.
    if (TQInputStream* stream = DataFile::streamWithFile(fullPath))
        readEntries(*stream, kTextLineLimit, true, m_texts);
}

void LanguageTextParser::languageTextParserForUpdate()
{
    if (TQString* settings = DataFile::resolve("network_config"))
        parseForUpdate(settings->getData());
    else
        publishGmUrl();
}

void LanguageTextParser::parseForUpdate(const char* fullPath)
{
    // Clearing comes before the stream is opened, so without a stream every setting reads "1",
    // GmUrl included. Pointers valueOfKeyForUpdate gave out from the map earlier end here.
    m_settings.clear();
    if (TQInputStream* stream = DataFile::streamWithFile(fullPath))
        readEntries(*stream, kSettingLineLimit, false, m_settings);
    publishGmUrl();
}

void LanguageTextParser::publishGmUrl() const
{
    UserInfoSnapshot::publishGmUrl(valueOfKeyForUpdate("GmUrl"));
}

const char* LanguageTextParser::valueOfKey(const char* key) const
{
    if (!key)
        return "";
    auto found = m_texts.find(key);
    // For a missing key the answer is the caller's own pointer and lives only as long as the
    // caller's string.
    return found == m_texts.end() ? key : found->second.c_str();
}

const char* LanguageTextParser::valueOfKeyForUpdate(const char* name) const
{
    if (!name)
        return "1";
    auto found = m_settings.find(name);
    return found == m_settings.end() ? "1" : found->second.c_str();
}

void LanguageTextParser::readEntries(TQInputStream& stream, unsigned int maxLine, bool dropByteOrderMarks,
                                     std::unordered_map<std::string, std::string>& entries)
{
    // readLine ends every line with a NUL, so the buffer needs no clearing between lines.
    std::vector<char> buffer(maxLine + 1, 0);
    bool inCommentBlock = false;
    while (stream.readLine(buffer.data(), maxLine)) {
        const char* line = buffer.data();
        if (dropByteOrderMarks && std::strncmp(line, "\xEF\xBB\xBF", 3) == 0)
            line += 3;
        // Most lines hold no slash, and so no comment mark of either kind: one scan tells.
        const bool slash = std::strchr(line, '/') != nullptr;
        const bool opens = slash && std::strstr(line, "/*") != nullptr;
        const bool closes = slash && std::strstr(line, "*/") != nullptr;
        if (inCommentBlock) {
            if (!closes)
                continue;
            inCommentBlock = false;
        } else if (opens && !closes) {
            inCommentBlock = true;
            continue;
        }
        readEntry(line, slash, entries);
    }
}

void LanguageTextParser::readEntry(const char* line, bool slash, std::unordered_map<std::string, std::string>& entries)
{
    const char* keyStart = std::strchr(line, '"');
    if (!keyStart)
        return;
    const char* comment = slash ? std::strstr(line, "//") : nullptr;
    if (comment && comment < keyStart)
        return;
    const char* keyEnd = std::strchr(keyStart + 1, '"');
    if (!keyEnd)
        return;
    const char* equals = std::strchr(keyEnd + 1, '=');
    if (!equals)
        return;
    const char* valueStart = std::strchr(equals, '"');
    if (!valueStart)
        return;
    const char* valueEnd = std::strchr(valueStart + 1, '"');
    if (!valueEnd)
        return;
    // In "str1" = "Hello"; the quotes stand at 0, 5, 9 and 15, giving the key from bytes 1 to 4
    // and the value from 10 to 14.
    entries.insert_or_assign(std::string(keyStart + 1, keyEnd), std::string(valueStart + 1, valueEnd));
}
