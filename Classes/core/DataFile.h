// The enciphered data files: their key, their names under "common/config/" and their reading.
#pragma once

#include <string>
#include <vector>

class TQInputStream;
class TQString;

class DataFile {
public:
    // The key: the environment variable DATA_FILE_KEY when it holds three decimal digits, else
    // the one built in. It is never logged.
    static std::string key();
    // Three decimal digits.
    static bool isValidKey(const char* key);

    // "common/config/" followed by the lowercase hexadecimal MD5 digest of the logical name.
    static std::string nameOf(const char* logicalName);
    // The full path of the data file of the logical name as an autoreleased string, or null.
    static TQString* resolve(const char* logicalName);

    // Reads the whole file through FileUtils and deciphers it with the key: an autoreleased stream
    // over the plaintext, or null when the file is missing or does not decipher.
    static TQInputStream* streamWithFile(const char* fullPath);
    // The same, retained: the caller releases it, so a reader of many files frees each as it goes.
    static TQInputStream* streamWithFileR(const char* fullPath);
    // The same on bytes in memory.
    static TQInputStream* streamWithBytes(const unsigned char* bytes, unsigned int length);
    static TQInputStream* streamWithBytesR(const unsigned char* bytes, unsigned int length);
    // The plaintext of a data file, deciphered in the vector the file is read into (its room kept, so a
    // reader of many files reuses one; room for a NUL after the plaintext), for readers that work on the
    // bytes in place; false (and the vector empty) when the file is missing or does not decipher.
    static bool plaintextOfFile(const char* fullPath, std::vector<unsigned char>* bytes);
};
