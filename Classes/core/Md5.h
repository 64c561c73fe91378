// The MD5 digest of RFC 1321, used on the stack to name the data files by the digest of a logical name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class Md5 {
public:
    Md5();
    // Starts a new digest on an existing object.
    void init();

    // Adds bytes; ignored once the digest is finalized.
    void update(const unsigned char* input, unsigned int length);
    // Adds the bytes of the text, without its terminator.
    void updateString(const char* text);
    // Adds the whole file, read in 1024-byte chunks; a file that does not open adds nothing.
    void updateWithPath(const char* path);
    // Adds the rest of an open file in 1024-byte chunks, then closes it.
    void updateWithCFile(FILE* file);

    // Pads, stores the digest and finalizes; a second call does nothing.
    void md5Finalize();
    // 32 lowercase hexadecimal characters; empty before md5Finalize.
    std::string hexDigest() const;
    // A copy of the 16 digest bytes; empty before md5Finalize.
    std::string rawDigest() const;

private:
    void transform(const unsigned char block[64]);
    // Words to little-endian bytes and back.
    static void encode(unsigned char* output, const uint32_t* input, unsigned int length);
    static void decode(uint32_t* output, const unsigned char* input, unsigned int length);
    static void memcpy(unsigned char* output, const unsigned char* input, unsigned int length);
    static void memset(unsigned char* output, unsigned char value, unsigned int length);

    uint32_t m_state[4];
    // The message length in bits: low word, high word.
    uint32_t m_count[2];
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
    bool m_finalized;
};
