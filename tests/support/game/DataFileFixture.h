// Enciphered data-file fixtures made with the library's own cipher and key.
#pragma once

#include <string>

class TempResourceRoots;

// The file image of the plaintext under the key (the build's key by default).
std::string encipherDataFile(const std::string& plaintext);
std::string encipherDataFile(const std::string& plaintext, const std::string& key);

// Writes the enciphered plaintext as the installed data file of the logical name
// ("common/config/<digest>") and answers its full path.
std::string writeInstalledDataFile(const TempResourceRoots& roots, const std::string& logicalName,
                                   const std::string& plaintext);
