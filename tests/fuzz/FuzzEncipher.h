// For fuzz targets of the data-file readers (libraries that link the application core): a plaintext's file
// bytes, enciphered under the key as the data-file tool does, and the file an input stands for.
#pragma once

#include "DataFile.h"
#include "Xxtea.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

inline std::string fuzzEncipher(const std::uint8_t* plain, std::size_t size)
{
    const std::string key = DataFile::key();
    unsigned int length = 0;
    std::unique_ptr<unsigned char[]> file(xxtea_encrypt(plain, static_cast<unsigned int>(size),
                                                        reinterpret_cast<const unsigned char*>(key.data()),
                                                        static_cast<unsigned int>(key.size()), &length));
    if (!file)
        std::abort();
    return std::string(reinterpret_cast<const char*>(file.get()), length);
}

// The data file of a fuzz input of at least one byte: with bit 0 of the first byte set, the rest is a plaintext
// and enciphered, so a run explores the reader's lines; clear, the rest is the file as it lies on disk, so it
// explores the decipher's checks. The other bits of the first byte are the target's.
inline std::string fuzzDataFile(const std::uint8_t* data, std::size_t size)
{
    return (data[0] & 1) ? fuzzEncipher(data + 1, size - 1)
                         : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
}
