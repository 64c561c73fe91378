// Data-file fixtures through the library's own cipher.
#include "DataFileFixture.h"

#include "DataFile.h"
#include "TempResourceRoots.h"
#include "Xxtea.h"

#include <memory>

// Enciphers plaintext with xxtea_encrypt and stores it under the name DataFile derives from the
// logical name. Taking both key and name from DataFile keeps the fixtures in step with the code
// that reads them.
std::string encipherDataFile(const std::string& plaintext) { return encipherDataFile(plaintext, DataFile::key()); }

std::string encipherDataFile(const std::string& plaintext, const std::string& key)
{
    unsigned int length = 0;
    std::unique_ptr<unsigned char[]> bytes(
        xxtea_encrypt(reinterpret_cast<const unsigned char*>(plaintext.data()), static_cast<unsigned int>(plaintext.size()),
                      reinterpret_cast<const unsigned char*>(key.data()), static_cast<unsigned int>(key.size()), &length));
    // Ciphertext may contain zero bytes, so the string is built from the reported length. A null
    // result becomes an empty string.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), length) : std::string();
}

std::string writeInstalledDataFile(const TempResourceRoots& roots, const std::string& logicalName,
                                   const std::string& plaintext)
{
    return roots.writeResource(DataFile::nameOf(logicalName.c_str()), encipherDataFile(plaintext));
}
