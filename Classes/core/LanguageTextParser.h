// The localised texts and the network settings, read from their enciphered data files.
#pragma once

#include "EngineObject.h"

#include <unordered_map>
#include <string>

class TQInputStream;

// A singleton made on first use; deleting it (the start of the game, a script's purge) and using it
// again reads both files anew. Lines look like  "str1" = "Hello";  see readEntries for the grammar.
class LanguageTextParser : public EngineObject {
public:
    static LanguageTextParser* _singleton;
    static LanguageTextParser* getSingleton();
    static void purgeSingleton();

    // Reads the texts file (logical name "i18n") when it resolves, then the settings file.
    LanguageTextParser();
    ~LanguageTextParser() override;

    // Reads a texts file into the texts; a later key replaces an earlier one.
    void parse(const char* fullPath);
    // Resolves the settings file (logical name "network_config") and reads it when it exists.
    void languageTextParserForUpdate();
    // Empties the settings and reads the settings file into them. Either way of reading the settings publishes
    // "GmUrl" for the Android threads (UserInfoSnapshot).
    void parseForUpdate(const char* fullPath);

    // The text of the key, valid while the parser lives; the key itself when absent, "" for null.
    const char* valueOfKey(const char* key) const;
    // The setting; "1" when absent.
    const char* valueOfKeyForUpdate(const char* name) const;

    static const unsigned int kTextLineLimit = 40969;
    static const unsigned int kSettingLineLimit = 1024;

private:
    void publishGmUrl() const;
    // Reads lines of at most maxLine bytes into the map. dropByteOrderMarks: a line that begins
    // with EF BB BF loses those bytes, on every line.
    static void readEntries(TQInputStream& stream, unsigned int maxLine, bool dropByteOrderMarks,
                            std::unordered_map<std::string, std::string>& entries);
    // One ordinary line: a quoted key, then "=", then a quoted value; nothing when "//" comes before
    // the first quote or a part is missing. slash: whether the line holds a "/" at all.
    static void readEntry(const char* line, bool slash, std::unordered_map<std::string, std::string>& entries);

    std::unordered_map<std::string, std::string> m_texts;
    std::unordered_map<std::string, std::string> m_settings;
};
