// The digest against RFC 1321, the cipher's framing and round trips, and an independent reference.
#include "Md5.h"
#include "TempDir.h"
#include "Xxtea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {
// Three bytes, far below the 16 the cipher works with, so the default key also exercises the
// padding. It goes unquoted into the shell command of runReference(), so it has to stay a plain
// word.
const std::string kKey = "521";

// The whole text goes in as one update, which makes this the expected value for input fed in
// pieces or from a file.
std::string md5Hex(const std::string& text)
{
    Md5 digest;
    digest.update(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned int>(text.size()));
    digest.md5Finalize();
    return digest.hexDigest();
}

using Cipher = unsigned char* (*)(const unsigned char*, unsigned int, const unsigned char*, unsigned int, unsigned int*);

// The result as bytes, "<null>" when the call answers null (with a length of 0).
std::string apply(Cipher cipher, const std::string& data, const std::string& key)
{
    // Starts at a value no failure may report, so a call that answers null without writing the
    // length is caught by the check for 0.
    unsigned int length = 99;
    // The result belongs to the caller and is released with delete[].
    std::unique_ptr<unsigned char[]> out(cipher(reinterpret_cast<const unsigned char*>(data.data()),
                                                static_cast<unsigned int>(data.size()),
                                                reinterpret_cast<const unsigned char*>(key.data()),
                                                static_cast<unsigned int>(key.size()), &length));
    if (!out) {
        EXPECT_EQ(length, 0u);
        return "<null>";
    }
    // Reads one byte past the reported length: the buffer has to end in a zero byte that the
    // length does not count.
    EXPECT_EQ(out[length], 0);
    return std::string(reinterpret_cast<const char*>(out.get()), length);
}

std::string encrypt(const std::string& plain, const std::string& key = kKey) { return apply(xxtea_encrypt, plain, key); }
std::string decrypt(const std::string& data, const std::string& key = kKey) { return apply(xxtea_decrypt, data, key); }

// Two digits make one byte, so "2fac" gives 0x2f 0xac. A lone last digit is dropped by the loop
// bound, and std::stoi throws on a pair that does not start with a hex digit.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Gives 11, 48, 85 and so on, modulo 256. As 37 is odd, all 256 byte values occur before the
// pattern repeats. The first zero byte is at index 145 (145 * 37 + 11 = 5376 = 21 * 256), so
// longer samples fail if a length is taken by searching for a terminator.
std::string sample(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>((i * 37 + 11) & 0xFF);
    return text;
}

// Answers the status of the shell, where 0 means that the script ran and succeeded; a run cut off
// after 60 seconds or an absent python3 gives another value. The paths stand in single quotes and
// so may hold spaces, but no single quote.
int runReference(const std::string& mode, const std::string& key, const std::string& in, const std::string& out)
{
    std::string command = "timeout 60 python3 " + std::string(QEL_SOURCE_DIR) + "/Classes/core/test/xxtea_reference.py " +
                          mode + " " + key + " '" + in + "' '" + out + "' 2>/dev/null";
    return std::system(command.c_str());
}
} // namespace

TEST(Md5, MatchesTheRfc1321TestSuite)
{
    // The lengths matter as well as the texts: 62 bytes leave no room in a 64-byte block for the
    // padding byte and the 8-byte length, so the padding spills into a second block, and 80 bytes
    // fill one block before the end is reached.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& v : vectors)
        EXPECT_EQ(md5Hex(v.first), v.second) << '"' << v.first << '"';
}

TEST(Md5, DigestIsEmptyBeforeFinalizeAndFixedAfter)
{
    Md5 digest;
    digest.updateString("abc");
    EXPECT_EQ(digest.hexDigest(), "");
    EXPECT_EQ(digest.rawDigest(), "");
    digest.md5Finalize();
    // Finalizing again must not pad and hash the finished state once more, and an update after it
    // must not reach the digest.
    digest.md5Finalize();
    digest.updateString("ignored");
    EXPECT_EQ(digest.hexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(digest.rawDigest(), fromHex("900150983cd24fb0d6963f7d28e17f72"));
    // After init() the object can be used anew; the digest of the empty text shows that nothing of
    // "abc" is left in it.
    digest.init();
    digest.md5Finalize();
    EXPECT_EQ(digest.hexDigest(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, PiecesAndFilesGiveTheDigestOfTheWhole)
{
    const std::string text = sample(3000); // crosses block and chunk edges
    TempDir dir;
    std::string path = dir.write("blob", text);
    Md5 pieces;
    // 77 is not a multiple of the 64-byte block, so the pieces start at changing offsets within a
    // block. 3000 is 38 * 77 + 74, and std::min keeps the last piece to those 74 bytes.
    for (size_t at = 0; at < text.size(); at += 77)
        pieces.update(reinterpret_cast<const unsigned char*>(text.data()) + at,
                      static_cast<unsigned int>(std::min<size_t>(77, text.size() - at)));
    pieces.md5Finalize();
    Md5 file;
    file.updateWithPath(path.c_str());
    file.md5Finalize();
    EXPECT_EQ(pieces.hexDigest(), md5Hex(text));
    EXPECT_EQ(file.hexDigest(), md5Hex(text));

    Md5 missing;
    // A path that cannot be opened and a null handle both add no bytes, so the digest stays that
    // of the empty text.
    missing.updateWithPath(dir.file("missing").c_str());
    missing.updateWithCFile(nullptr);
    missing.md5Finalize();
    EXPECT_EQ(missing.hexDigest(), md5Hex(""));
}

TEST(Xxtea, RoundTripsAndFramesEveryLength)
{
    for (size_t length : {1u, 3u, 4u, 5u, 8u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string plain = sample(length);
        const std::string enciphered = encrypt(plain);
        // The data is rounded up to whole 4-byte words and one word for the length is added: 5
        // bytes give (5 + 3) / 4 + 1 = 3 words, or 12 bytes.
        EXPECT_EQ(enciphered.size(), 4 * ((length + 3) / 4 + 1));
        EXPECT_NE(enciphered.substr(0, length), plain);
        EXPECT_EQ(decrypt(enciphered), plain);
    }
    EXPECT_EQ(encrypt("12345").size(), 12u);
}

TEST(Xxtea, TooShortOrNullInputsDecipherToNull)
{
    // A plaintext of 0 bytes frames to the 4-byte length word alone, which no reader accepts.
    EXPECT_EQ(encrypt("").size(), 4u);
    EXPECT_EQ(decrypt(encrypt("")), "<null>");
    EXPECT_EQ(decrypt(""), "<null>");
    EXPECT_EQ(decrypt("abcd"), "<null>");
    unsigned int length = 7;
    // The claimed length of 100 would pass a check on size, so the null pointer itself has to be
    // noticed before a byte is read.
    EXPECT_EQ(xxtea_decrypt(nullptr, 100, reinterpret_cast<const unsigned char*>("521"), 3, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(Xxtea, DamagedFilesAndOtherKeysDecipherToNull)
{
    // Made by the reference implementation from "Hello, data file." under the key 521.
    const std::string fixture = fromHex("2facd4c191333bfda1d387a7ebd426dfe64749f293f8233f");
    EXPECT_EQ(decrypt(fixture), "Hello, data file.");
    // Enciphering has no random part, so the same text and key must give the same bytes: 17
    // characters take 5 words, with the length word 6, hence the 24 bytes of the fixture.
    EXPECT_EQ(encrypt("Hello, data file."), fixture);
    for (const char* other : {"522", "125", "000", "5210"}) // "5210" is a different 16-byte key
        EXPECT_EQ(decrypt(fixture, other), "<null>") << other;
    // 20 bytes are still five whole words, so the size alone does not give the cut away; the 25
    // bytes of the next case are not a multiple of four.
    EXPECT_EQ(decrypt(fixture.substr(0, 20)), "<null>");
    EXPECT_EQ(decrypt(fixture + "x"), "<null>");
}

TEST(Xxtea, KeysPadWithZerosAndLongKeysAreCut)
{
    const std::string plain = sample(40);
    // The explicit count of 6 is needed because a std::string made from the bare literal would end
    // at the first zero and compare "521" with itself.
    EXPECT_EQ(encrypt(plain, "521"), encrypt(plain, std::string("521\0\0\0", 6)));
    EXPECT_EQ(encrypt(plain, "0123456789abcdef"), encrypt(plain, "0123456789abcdefXYZ"));
}

TEST(Xxtea, AgreesWithAnIndependentReferenceBothWays)
{
    TempDir dir;
    for (size_t length : {1u, 4u, 5u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string plain = sample(length);
        const std::string in = dir.write("plain", plain);
        // The file names are reused for each length, so going on after a failed run could compare
        // the output of the round before.
        ASSERT_EQ(runReference("encrypt", kKey, in, dir.file("by-reference")), 0);
        EXPECT_EQ(decrypt(readWholeFile(dir.file("by-reference"))), plain);

        dir.write("by-library", encrypt(plain));
        ASSERT_EQ(runReference("decrypt", kKey, dir.file("by-library"), dir.file("back")), 0);
        EXPECT_EQ(readWholeFile(dir.file("back")), plain);
    }
}
