// Splits a design-table text such as "5_10_20" into a list of numbers.
#pragma once

#include "TableCell.h"

#include <cstring>
#include <string>
#include <vector>

// "null", an empty text and a missing text leave the list as it is. Otherwise the list is replaced by the
// pieces between separators, each read as a floating-point number and truncated towards zero (no number
// gives 0). The scan stops at a separator in the first position, so "_5" gives one 0 and "5_" gives 5, 0.
template <class T>
void ReadVector(const char* text, std::vector<T>& list, char separator)
{
    if (!text)
        text = "null";
    if (*text == '\0' || std::strcmp(text, "null") == 0)
        return;
    list.clear();
    std::string rest(text);
    for (std::string::size_type at = rest.find(separator); at != std::string::npos && at > 0;
         at = rest.find(separator)) {
        list.push_back(static_cast<T>(TableCell::truncateToInt(TableCell::toNumber(rest.substr(0, at).c_str()))));
        rest.erase(0, at + 1);
    }
    list.push_back(static_cast<T>(TableCell::truncateToInt(TableCell::toNumber(rest.c_str()))));
}
