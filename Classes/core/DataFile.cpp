// Key, naming and reading of the data files.
#include "DataFile.h"

#include "EngineLog.h"
#include "FileUtils.h"
#include "Md5.h"
#include "TQInputStream.h"
#include "TQPath.h"
#include "Xxtea.h"

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#ifndef QEL_DATA_FILE_KEY
#error "QEL_DATA_FILE_KEY must come from the build's DATA_FILE_KEY setting"
#endif

// Maps logical names to hashed file names and turns enciphered bytes into plaintext streams. The
// reading functions fetch the key anew on each call, decipher with XXTEA and move the plaintext
// into a stream. The R forms do the work and return a stream the caller must release; the forms
// without R call them and only add the autorelease. A failed read or decipher gives null, which
// passes through unchanged.
std::string DataFile::key()
{
    const char* fromEnvironment = std::getenv("DATA_FILE_KEY");
    if (fromEnvironment && isValidKey(fromEnvironment))
        return fromEnvironment;
    if (fromEnvironment) {
        // Kept for the life of the process, so a rejected environment value is logged once
        // although key() runs for each file read.
        static bool reported = false;
        if (!reported)
            EngineLog::log("DataFile: DATA_FILE_KEY in the environment is not three decimal digits; the built-in key is used");
        reported = true;
    }
    return QEL_DATA_FILE_KEY;
}

bool DataFile::isValidKey(const char* key)
{
    if (!key)
        return false;
    for (int i = 0; i < 3; ++i) {
        // A short string ends the loop at its terminator, which is no digit, so nothing past it is
        // read: "12" fails at i = 2, and "1234" fails at the last test. The cast matters because
        // isdigit is undefined for most negative values.
        if (!std::isdigit(static_cast<unsigned char>(key[i])))
            return false;
    }
    return key[3] == 0;
}

std::string DataFile::nameOf(const char* logicalName)
{
    Md5 digest;
    digest.updateString(logicalName);
    digest.md5Finalize();
    return "common/config/" + digest.hexDigest();
}

TQString* DataFile::resolve(const char* logicalName)
{
    return TQPath::getResourceFile(nullptr, nameOf(logicalName).c_str());
}

namespace {
// Points into the given string, so the key has to stay in a named local until the decipher call
// returns.
const unsigned char* keyBytes(const std::string& key) { return reinterpret_cast<const unsigned char*>(key.data()); }
} // namespace

TQInputStream* DataFile::streamWithBytesR(const unsigned char* bytes, unsigned int length)
{
    const std::string k = key();
    std::vector<unsigned char> plain;
    if (!xxtea_decrypt_into(bytes, length, keyBytes(k), static_cast<unsigned int>(k.size()), &plain))
        return nullptr;
    return new TQInputStream(std::move(plain));
}

bool DataFile::plaintextOfFile(const char* fullPath, std::vector<unsigned char>* bytes)
{
    if (!FileUtils::sharedFileUtils()->readFileData(fullPath, bytes))
        return false;
    const std::string k = key();
    return xxtea_decrypt_in_place(bytes, keyBytes(k), static_cast<unsigned int>(k.size()));
}

TQInputStream* DataFile::streamWithFileR(const char* fullPath)
{
    std::vector<unsigned char> plain;
    if (!plaintextOfFile(fullPath, &plain))
        return nullptr;
    return new TQInputStream(std::move(plain));
}

namespace {
TQInputStream* autoreleased(TQInputStream* stream)
{
    if (stream)
        stream->autorelease();
    return stream;
}
} // namespace

TQInputStream* DataFile::streamWithBytes(const unsigned char* bytes, unsigned int length)
{
    return autoreleased(streamWithBytesR(bytes, length));
}

TQInputStream* DataFile::streamWithFile(const char* fullPath)
{
    return autoreleased(streamWithFileR(fullPath));
}
