// MD5 through libcrypto's EVP digest interface; this class adds the chunked file reading and the hex form.
#include "Md5.h"

#include "EngineLog.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstring>

namespace {
// Feeds bytes, texts and files through update into one libcrypto context and keeps the result as
// 16 raw bytes, from which the hex form is made on request. The order is init, any number of
// updates, then md5Finalize; init makes the object usable again. A failed step sets a flag that
// turns later updates into no-ops and leaves the digest empty until the next init.
const unsigned int kChunk = 1024;
} // namespace

Md5::Md5() : m_context(EVP_MD_CTX_new()), m_finalized(false), m_failed(false)
{
    init();
}

Md5::~Md5() { EVP_MD_CTX_free(m_context); }

void Md5::init()
{
    m_digest.clear();
    m_finalized = false;
    m_failed = false;
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_md5(), nullptr) != 1)
        fail("init");
}

void Md5::fail(const char* step)
{
    // Only the first failure is logged, so the "final" step that follows an earlier failure adds
    // no second line.
    if (!m_failed) {
        const char* reason = ERR_reason_error_string(ERR_get_error());
        EngineLog::log("md5: %s failed in libcrypto (%s); the digest stays empty", step,
                       reason ? reason : "no reason given");
    }
    m_failed = true;
}

void Md5::update(const unsigned char* input, unsigned int length)
{
    if (m_finalized || m_failed || !input || length == 0)
        return;
    if (EVP_DigestUpdate(m_context, input, length) != 1)
        fail("update");
}

void Md5::updateString(const char* text)
{
    if (text)
        update(reinterpret_cast<const unsigned char*>(text), static_cast<unsigned int>(std::strlen(text)));
}

void Md5::updateWithPath(const char* path)
{
    if (!path)
        return;
    updateWithCFile(std::fopen(path, "rb"));
}

void Md5::updateWithCFile(FILE* file)
{
    if (!file)
        return;
    unsigned char chunk[kChunk];
    size_t got;
    // The file is read to its end and closed even when update ignores the bytes, so the caller
    // must not use or close it afterwards.
    while ((got = std::fread(chunk, 1, kChunk, file)) > 0)
        update(chunk, static_cast<unsigned int>(got));
    std::fclose(file);
}

void Md5::md5Finalize()
{
    if (m_finalized)
        return;
    // Set before the outcome is known, so a failed finalize is not tried again.
    m_finalized = true;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (m_failed || EVP_DigestFinal_ex(m_context, digest, &length) != 1 || length != 16) {
        fail("final");
        return;
    }
    m_digest.assign(reinterpret_cast<const char*>(digest), length);
}

std::string Md5::hexDigest() const
{
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // The unsigned type keeps the shift in the range 0 to 15: 0x9C gives '9', then 'c'.
    for (unsigned char byte : m_digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0F];
    }
    return hex;
}

std::string Md5::rawDigest() const
{
    return m_digest;
}
