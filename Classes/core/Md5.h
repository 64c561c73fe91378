// The MD5 digest of RFC 1321, used on the stack to name the data files by the digest of a logical name.
#pragma once

#include <cstdio>
#include <string>

struct evp_md_ctx_st;

// Computes through libcrypto. Where libcrypto offers no MD5 (a FIPS-only configuration) the digest stays
// empty, with a log line, rather than being a wrong one.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;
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
    void fail(const char* step);

    evp_md_ctx_st* m_context;
    // Empty until finalized, and when libcrypto failed.
    std::string m_digest;
    bool m_finalized;
    bool m_failed;
};
