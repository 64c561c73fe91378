// The "key = value" lines of the small setting files: the font table and the nine-patch layouts.
#pragma once

#include <string>
#include <utility>
#include <vector>

using KeyValueLine = std::pair<std::string, std::string>;

// Each line's key and value, trimmed of spaces, tabs and carriage returns; "#" starts a comment and blank
// lines are skipped. False, leaving *lines alone, when a line has no "=".
bool parseKeyValueLines(const std::string& text, std::vector<KeyValueLine>* lines);
