// Corrected block TEA as published, over little-endian words; bytes and words convert with whole-buffer copies.
#include "Xxtea.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const uint32_t kDelta = 0x9e3779b9;

// The little-endian words of a byte buffer, read and written in place with copies of four bytes, so that no
// word is read through a pointer of another type and any alignment does.
struct Words {
    unsigned char* bytes;

    uint32_t operator()(uint32_t i) const
    {
        uint32_t word;
        std::memcpy(&word, bytes + 4 * static_cast<size_t>(i), 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap32(word);
#endif
        return word;
    }
    void set(uint32_t i, uint32_t word) const
    {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap32(word);
#endif
        std::memcpy(bytes + 4 * static_cast<size_t>(i), &word, 4);
    }
};

inline uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void xxtea_encrypt_helper(Words v, uint32_t n, const uint32_t* key)
{
    if (n < 2)
        return;
    const uint32_t k[4] = {key[0], key[1], key[2], key[3]}; // a local copy the buffer writes cannot alias
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v(n - 1);
    while (rounds-- > 0) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = 0; p < n - 1; ++p) {
            const uint32_t y = v(p + 1);
            z = v(p) + mix(sum, y, z, p, e, k);
            v.set(p, z);
        }
        const uint32_t y = v(0);
        z = v(n - 1) + mix(sum, y, z, p, e, k);
        v.set(n - 1, z);
    }
}

// The mix with the round's key word already chosen.
inline uint32_t mixKeyed(uint32_t sum, uint32_t y, uint32_t z, uint32_t keyWord)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (keyWord ^ z));
}

void xxtea_decrypt_helper(Words v, uint32_t n, const uint32_t* key)
{
    if (n < 2)
        return;
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * kDelta;
    uint32_t y = v(0);
    while (rounds-- > 0) {
        const uint32_t e = (sum >> 2) & 3;
        // The key word of position p is k[(p & 3) ^ e]: within a round it repeats every four words, so
        // four at a time the words take fixed key words.
        const uint32_t k0 = key[e], k1 = key[1 ^ e], k2 = key[2 ^ e], k3 = key[3 ^ e];
        const uint32_t keyOf[4] = {k0, k1, k2, k3};
        uint32_t p = n - 1;
        for (; p > 0 && (p & 3) != 0; --p) {
            const uint32_t z = v(p - 1);
            y = v(p) - mixKeyed(sum, y, z, keyOf[p & 3]);
            v.set(p, y);
        }
        // p is now a multiple of 4: positions p, p − 1, p − 2, p − 3 take k0, k3, k2, k1.
        for (; p >= 4; p -= 4) {
            uint32_t z = v(p - 1);
            y = v(p) - mixKeyed(sum, y, z, k0);
            v.set(p, y);
            uint32_t w = v(p - 2);
            y = z - mixKeyed(sum, y, w, k3);
            v.set(p - 1, y);
            z = v(p - 3);
            y = w - mixKeyed(sum, y, z, k2);
            v.set(p - 2, y);
            w = v(p - 4);
            y = z - mixKeyed(sum, y, w, k1);
            v.set(p - 3, y);
        }
        const uint32_t z = v(n - 1);
        y = v(0) - mixKeyed(sum, y, z, k0);
        v.set(0, y);
        sum -= kDelta;
    }
}

void padKey(const unsigned char* key, unsigned int keyLength, uint32_t k[4])
{
    unsigned char bytes[16] = {};
    if (key)
        std::memcpy(bytes, key, keyLength < 16 ? keyLength : 16);
    for (uint32_t i = 0; i < 4; ++i)
        k[i] = Words{bytes}(i);
}

// Deciphers the file image in place in buffer, which holds its length rounded up to whole words (the rest
// zero); answers the plaintext length its framing gives, or -1.
long long decipherInPlace(unsigned char* buffer, unsigned int length, const unsigned char* key, unsigned int keyLength)
{
    const uint32_t n = length / 4 + (length % 4 != 0);
    uint32_t k[4];
    padKey(key, keyLength, k);
    xxtea_decrypt_helper(Words{buffer}, n, k);
    const uint64_t m = Words{buffer}(n - 1);
    if (m + 7 < 4 * uint64_t(n) || m > 4 * uint64_t(n) - 4)
        return -1;
    return static_cast<long long>(m);
}

size_t wordBytes(unsigned int length) { return 4 * (static_cast<size_t>(length) / 4 + (length % 4 != 0)); }
} // namespace

unsigned char* xxtea_decrypt(const unsigned char* data, unsigned int length, const unsigned char* key,
                             unsigned int keyLength, unsigned int* outLength)
{
    if (outLength)
        *outLength = 0;
    if (!data || length <= 4)
        return nullptr;
    const size_t size = wordBytes(length);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size + 1]);
    std::memcpy(buffer.get(), data, length);
    std::memset(buffer.get() + length, 0, size + 1 - length);
    const long long m = decipherInPlace(buffer.get(), length, key, keyLength);
    if (m < 0)
        return nullptr;
    buffer[static_cast<size_t>(m)] = 0;
    if (outLength)
        *outLength = static_cast<unsigned int>(m);
    return buffer.release();
}

bool xxtea_decrypt_in_place(std::vector<unsigned char>* bytes, const unsigned char* key, unsigned int keyLength)
{
    const size_t length = bytes->size();
    if (length <= 4 || length > 0xFFFFFFFFu) {
        bytes->clear();
        return false;
    }
    // Whole words, and room for a NUL after the plaintext.
    bytes->reserve(wordBytes(static_cast<unsigned int>(length)) + 1);
    bytes->resize(wordBytes(static_cast<unsigned int>(length)), 0);
    const long long m = decipherInPlace(bytes->data(), static_cast<unsigned int>(length), key, keyLength);
    if (m < 0) {
        bytes->clear();
        return false;
    }
    bytes->resize(static_cast<size_t>(m));
    return true;
}

bool xxtea_decrypt_into(const unsigned char* data, unsigned int length, const unsigned char* key,
                        unsigned int keyLength, std::vector<unsigned char>* plain)
{
    plain->clear();
    if (!data || length <= 4)
        return false;
    plain->reserve(wordBytes(length) + 1);
    plain->assign(data, data + length);
    return xxtea_decrypt_in_place(plain, key, keyLength);
}

unsigned char* xxtea_encrypt(const unsigned char* data, unsigned int length, const unsigned char* key,
                             unsigned int keyLength, unsigned int* outLength)
{
    if (outLength)
        *outLength = 0;
    if (!data)
        length = 0;
    const size_t n = length / 4 + (length % 4 != 0) + 1;
    // The enciphered length must itself fit the unsigned length it is reported in.
    if (4 * uint64_t(n) > 0xFFFFFFFFu)
        return nullptr;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[4 * n + 1]());
    if (length > 0)
        std::memcpy(buffer.get(), data, length);
    Words{buffer.get()}.set(static_cast<uint32_t>(n - 1), length);
    uint32_t k[4];
    padKey(key, keyLength, k);
    xxtea_encrypt_helper(Words{buffer.get()}, static_cast<uint32_t>(n), k);
    if (outLength)
        *outLength = static_cast<unsigned int>(4 * n);
    return buffer.release();
}
