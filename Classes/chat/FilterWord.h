// The sensitive-word filter: the word list of the data file "sensitive_word" and the test of a chat text
// against it. Main thread only.
#pragma once

#include "WordIndex.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class FilterWord {
public:
    // Character key -> the words that begin with that character, in the order they were added.
    using WordMap = std::map<long long, std::vector<std::string>>;

    static FilterWord* _singleton;
    // The filter, created empty (nothing loaded) when absent.
    static FilterWord* getSingleton();
    // Deletes the filter with its words; the next user gets a new, empty one.
    static void purgeSingleton();

    FilterWord();
    ~FilterWord();
    FilterWord(const FilterWord&) = delete;
    FilterWord& operator=(const FilterWord&) = delete;

    // Reads the word list and adds its words (none twice, also when called again). False when the file is
    // missing, does not decipher, or its first line does not begin with the UTF-8 byte-order mark; then
    // nothing of it is added.
    bool Init();
    // Adds one line of the word file as a word: one trailing carriage return dropped, spaces trimmed,
    // A to Z lower-cased. A null line or one that leaves nothing adds nothing.
    void GetKeyWord(const char* line);
    // True when a listed word starts at a character boundary of the text, A to Z in any case.
    bool HasFilterWord(const std::string& text) const;

    // Lower-cases A to Z in place and leaves every other byte, whatever the process locale.
    static void ToLower(std::string& text);
    // The key of the character at the position, its bytes packed first byte lowest, and the position
    // moved past it: by the length its lead byte announces (1 to 6; 1 for a byte that leads nothing), also
    // when the text ends before that, where the key is the lead byte alone. At or past the end: -1, one step.
    static long long GetKey(std::size_t& position, const std::string& text);
    // Trims the byte c from both ends in place, at most 10002 bytes from each end.
    static void RomoveSpace(std::string& text, char c);

    // The lists by key, as tests and tools read them.
    const WordMap& getWordMap() const { return m_wordMap; }

private:
    WordMap m_wordMap;
    // The same words, for the match and the duplicate test without a walk through a list.
    WordIndex m_index;
};
