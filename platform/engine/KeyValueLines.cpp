// Reading "key = value" lines.
#include "KeyValueLines.h"

#include <sstream>

namespace {
std::string trim(const std::string& text)
{
    // Only the ends are trimmed; spaces inside the text stay. Newlines need no place in the set,
    // because std::getline has already taken them off.
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}
} // namespace

bool parseKeyValueLines(const std::string& text, std::vector<KeyValueLine>* lines)
{
    std::vector<KeyValueLine> read;
    std::istringstream input(text);
    std::string line;
    while (std::getline(input, line)) {
        // The comment is cut off before trimming, so "a = 1 # x" becomes "a = 1" and a line
        // holding only a comment becomes empty. Without a "#", find gives npos and substr keeps
        // the whole line.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            return false;
        // The first "=" splits the line, so "a = b=c" gives the key "a" and the value "b=c".
        read.emplace_back(trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
    }
    *lines = std::move(read);
    return true;
}
