// The XXTEA cipher of the data files, with their framing: the plaintext, zero padding to a whole
// word and one little-endian word holding the plaintext length, enciphered as one block.
#pragma once

#include <vector>

// The key is padded with zero bytes to 16 (a longer one is cut to 16). Buffers answered are new[]
// arrays with one NUL after their content; the caller frees them with delete[].

// Deciphers a file image: the plaintext with *outLength set, or null (and 0) when the input is
// null, at most 4 bytes long, or its length word does not fit its size (a wrong key, a damaged or
// a truncated file).
unsigned char* xxtea_decrypt(const unsigned char* data, unsigned int length, const unsigned char* key,
                             unsigned int keyLength, unsigned int* outLength);

// The same into a vector sized to the plaintext (no NUL after it, but room for one); false, with the vector
// emptied, where xxtea_decrypt answers null.
bool xxtea_decrypt_into(const unsigned char* data, unsigned int length, const unsigned char* key,
                        unsigned int keyLength, std::vector<unsigned char>* plain);

// The same on a file image in the vector, which becomes the plaintext in place.
bool xxtea_decrypt_in_place(std::vector<unsigned char>* bytes, const unsigned char* key, unsigned int keyLength);

// Enciphers with the same framing: 4 × (ceil(length / 4) + 1) bytes; null only for a plaintext too
// long to frame.
unsigned char* xxtea_encrypt(const unsigned char* data, unsigned int length, const unsigned char* key,
                             unsigned int keyLength, unsigned int* outLength);
