// PNG decoding against an independent encoder, damaged files, raw data and PNG writing.
#include "Image.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {
// Feeds Image with PNG bytes and raw pixels and reads back what it writes. The fixture's bytes go
// through decodes either whole, cut short, or with a false chunk spliced in by withHugeChunk, and
// a refused decode must leave the image empty. For the false chunks the growth of the process's
// peak address space is measured too, since a refusal that first reserves the claimed length would
// otherwise go unnoticed.
std::string fixture(const char* name) { return readWholeFile(std::string(QEL_SOURCE_DIR) + "/platform/engine/test/data/" + name); }

bool decodes(const std::string& bytes, Image* image)
{
    return image->initWithImageData(bytes.data(), bytes.size(), Image::FormatPng);
}

// The most address space the process has held so far, in kB.
long peakAddressSpaceKb()
{
    // Linux lists this as words, a label followed by its number, so reading word by word is
    // enough. The result stays -1 if the file cannot be opened.
    std::ifstream status("/proc/self/status");
    std::string field;
    long kb = -1;
    while (status >> field)
        if (field == "VmPeak:" && status >> kb)
            break;
    return kb;
}

// The picture's header chunk followed by a chunk of the given type that claims 2 GB and holds the given bytes.
std::string withHugeChunk(const std::string& png, const char* type, const std::string& held)
{
    // A PNG opens with an 8-byte signature; the header chunk takes 25 bytes: 4 of length, 4 of
    // type, 13 of data and 4 of checksum.
    const size_t afterHeader = 8 + 25;
    // The length is big-endian: 0x7ffffff0 is 2147483632, just below the format's limit of
    // 2147483647.
    return png.substr(0, afterHeader) + std::string("\x7f\xff\xff\xf0", 4) + type + held;
}
} // namespace

TEST(ImageTest, PngFromAnotherEncoderDecodesToItsPixels)
{
    Image image;
    ASSERT_TRUE(decodes(fixture("sheet.png"), &image));
    ASSERT_EQ(image.getWidth(), 64);
    ASSERT_EQ(image.getHeight(), 64);
    for (int y : {0, 5, 63})
        for (int x : {0, 17, 63}) {
            // The sheet is a gradient, so a swapped axis or channel shows: pixel (17, 5) must be
            // 68, 20, 100, 255.
            const uint8_t* p = image.pixelAt(x, y);
            EXPECT_EQ(p[0], x * 4);
            EXPECT_EQ(p[1], y * 4);
            EXPECT_EQ(p[2], 100);
            EXPECT_EQ(p[3], 255);
        }
}

TEST(ImageTest, DamagedPngFailsCleanly)
{
    const std::string good = fixture("sheet.png");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"signature only", good.substr(0, 8)},
        {"header cut", good.substr(0, 20)},
        {"data cut", good.substr(0, good.size() / 2)},
        {"last data bytes cut", good.substr(0, good.size() - 30)},
        {"not a png", std::string(200, 'x')},
    };
    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(decodes(c.second, &image)) << c.first;
        EXPECT_TRUE(image.isEmpty()) << c.first;
    }
}

TEST(ImageTest, AChunkLongerThanTheFileIsRefusedBeforeItsLengthIsReserved)
{
    const std::string good = fixture("sheet.png");
    // The peak never falls, so it is read before the loop and only the growth counts.
    const long before = peakAddressSpaceKb();
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "quIR", "IDAT"})
        for (const std::string& held : {std::string(), std::string("x"), "x\x9c" + std::string(14, '\0')}) {
            Image image;
            EXPECT_FALSE(decodes(withHugeChunk(good, type, held), &image)) << type << " holding " << held.size();
            EXPECT_TRUE(image.isEmpty()) << type << " holding " << held.size();
        }
    // The decoder once allocated the 2 GB a text chunk claims before it found the bytes missing.
    EXPECT_LT(peakAddressSpaceKb() - before, 256 * 1024);
    // Bytes after the end chunk are no chunk.
    Image image;
    // Before the end chunk these eight bytes would read as a huge length and a type; after it they
    // must be ignored.
    EXPECT_TRUE(decodes(good + std::string("\x7f\xff\xff\xf0junk", 8), &image));
}

TEST(ImageTest, RawDataMustHoldEveryPixel)
{
    // 4 by 3 pixels of 4 bytes, 48 in all.
    std::vector<uint8_t> bytes(4 * 3 * 4, 7);
    struct Case {
        size_t length;
        int width, height, bits;
        bool accepted;
    };
    // 5 by 3 would need 60 bytes. The product of -4 and -3 is a valid 12, so each side's sign
    // matters. 65536 by 65536 by 4 is 2^34, which is 0 in 32 bits and would seem to fit.
    const Case cases[] = {
        {bytes.size(), 4, 3, 8, true},       {bytes.size() - 1, 4, 3, 8, false}, {bytes.size(), 5, 3, 8, false},
        {bytes.size(), 0, 3, 8, false},      {bytes.size(), -4, -3, 8, false},   {bytes.size(), 4, 3, 16, false},
        {bytes.size(), 65536, 65536, 8, false}, // the product would pass 32 bits
    };
    for (const Case& c : cases) {
        Image image;
        EXPECT_EQ(image.initWithImageData(bytes.data(), c.length, Image::FormatRawData, c.width, c.height, c.bits),
                  c.accepted)
            << c.width << "x" << c.height << " from " << c.length;
    }
    EXPECT_EQ(Image::byteCount(Image::maxSide, Image::maxSide, 4), size_t(Image::maxSide) * Image::maxSide * 4);
    // One past the largest side answers 0, the value for a refused size.
    EXPECT_EQ(Image::byteCount(Image::maxSide + 1, 1, 4), 0u);
}

TEST(ImageTest, WrittenPngReadsBackAndAFailedWriteLeavesNoFile)
{
    TempDir dir;
    Image image(3, 2);
    // Only the last pixel is set, with an alpha below 255: if colours were multiplied by alpha on
    // the way, its 200 would come back as about 100.
    image.pixelAt(2, 1)[0] = 200;
    image.pixelAt(2, 1)[3] = 128;
    ASSERT_TRUE(image.saveToPng(dir.file("out.png")));
    Image back;
    ASSERT_TRUE(decodes(readWholeFile(dir.file("out.png")), &back));
    EXPECT_EQ(back.pixels(), image.pixels());

    EXPECT_FALSE(image.saveToPng(dir.file("missing/folder/out.png")));
    struct stat info {};
    EXPECT_NE(::stat(dir.file("missing/folder/out.png.part").c_str(), &info), 0);
    EXPECT_FALSE(Image().saveToPng(dir.file("empty.png")));
}
