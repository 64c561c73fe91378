// PNG decoding and encoding through libpng's simplified interface, which reports errors without longjmp.
#include "Image.h"

#include "EngineLog.h"
#include "FileUtils.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

// Pixels come in as raw RGBA or PNG and go out as PNG, with byteCount as the common size check
// whose 0 means refused. initWithImageFile loads the bytes and joins initWithImageData, which
// copies raw pixels or hands over to decodePng; saveToPng writes what encodePng returns. Width,
// height and pixels are set together after the checks pass, so a refused size leaves an empty
// image.
Image::Image(int width, int height)
{
    size_t bytes = byteCount(width, height, 4);
    if (bytes == 0)
        return;
    m_width = width;
    m_height = height;
    m_pixels.assign(bytes, 0);
}

size_t Image::byteCount(int width, int height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0 || width > maxSide || height > maxSide)
        return 0;
    size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height), b = static_cast<size_t>(bytesPerPixel);
    // Dividing the maximum tests for overflow without causing it. The largest accepted RGBA
    // picture, 16384 by 16384, takes 1073741824 bytes.
    if (w > std::numeric_limits<size_t>::max() / h || w * h > std::numeric_limits<size_t>::max() / b)
        return 0;
    return w * h * b;
}

bool Image::initWithImageData(const void* data, size_t length, int format, int width, int height,
                              int bitsPerComponent)
{
    // The image is emptied first, so each failure below leaves it empty. The data must not point
    // into this image's own pixels, which are cleared here.
    m_width = m_height = 0;
    m_pixels.clear();
    if (!data || length == 0) {
        EngineLog::log("Image: no data");
        return false;
    }
    if (format == FormatPng)
        return decodePng(data, length);
    if (format != FormatRawData) {
        EngineLog::log("Image: unknown format %d", format);
        return false;
    }
    if (bitsPerComponent != 8) {
        EngineLog::log("Image: raw data of %d bits per component is not supported", bitsPerComponent);
        return false;
    }
    size_t needed = byteCount(width, height, 4);
    // A 2x3 picture needs 24 bytes: 20 are refused, while of 30 the last 6 are ignored.
    if (needed == 0 || length < needed) {
        EngineLog::log("Image: raw data of %zu bytes does not hold %dx%d RGBA pixels", length, width, height);
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_pixels.assign(bytes, bytes + needed);
    m_width = width;
    m_height = height;
    return true;
}

namespace {
uint32_t bigEndian32(const uint8_t* at)
{
    // The casts come before the shifts because a byte would otherwise be promoted to a signed int,
    // whose sign bit a shift by 24 can reach. Bytes 0, 0, 1, 2 give 258.
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

// libpng allocates the length a chunk claims as soon as it has read the chunk's length and type, so a file of a
// few bytes could make it reserve 2 GB; every chunk up to the end chunk must lie inside the bytes, with its check
// value. A file that ends inside a chunk's length and type, or is no PNG at all, is left to libpng to report.
bool chunksLieInside(const uint8_t* bytes, size_t length)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (length < sizeof signature || std::memcmp(bytes, signature, sizeof signature) != 0)
        return true;
    const size_t header = 8, check = 4; // length and type before the data, the check value after it
    // The subtraction cannot wrap: a chunk longer than the rest returns false first, so at never
    // passes length.
    for (size_t at = sizeof signature; length - at >= header;) {
        // The sum is made in 64 bits, since a claimed length near the 32-bit maximum plus 12 would
        // wrap to a small number. A chunk without data takes 12 bytes.
        const uint64_t chunk = header + uint64_t(bigEndian32(bytes + at)) + check;
        if (chunk > length - at)
            return false;
        // The walk stops after the end chunk, so bytes that follow it are not examined.
        const bool end = std::memcmp(bytes + at + 4, "IEND", 4) == 0;
        at += static_cast<size_t>(chunk);
        if (end)
            break;
    }
    return true;
}
} // namespace

bool Image::decodePng(const void* data, size_t length)
{
    if (!chunksLieInside(static_cast<const uint8_t*>(data), length)) {
        EngineLog::log("Image: PNG data is damaged (a chunk runs past the end of the data)");
        return false;
    }
    png_image image;
    // libpng's simplified interface expects a zeroed structure with the version filled in before
    // the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // This step reads the header only, so the dimensions are known before memory for the pixels is
    // reserved.
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        EngineLog::log("Image: not a readable PNG (%s)", image.message);
        return false;
    }
    // Asking for RGBA makes libpng convert palette, grey and 16-bit pictures too, so four bytes
    // per pixel hold for any source.
    image.format = PNG_FORMAT_RGBA;
    size_t bytes = byteCount(static_cast<int>(image.width), static_cast<int>(image.height), 4);
    if (image.width > static_cast<png_uint_32>(maxSide) || image.height > static_cast<png_uint_32>(maxSide) ||
        bytes == 0) {
        EngineLog::log("Image: PNG of %ux%u pixels is too large", image.width, image.height);
        // The read is abandoned between its two steps, so libpng's state has to be freed by hand.
        png_image_free(&image);
        return false;
    }
    // Decoding goes into a local buffer, so damage found halfway leaves the members empty; they
    // are set only after success.
    std::vector<uint8_t> pixels(bytes);
    // A row stride of 0 means rows packed without gaps, top row first, which is the layout pixelAt
    // relies on.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        EngineLog::log("Image: PNG data is damaged (%s)", image.message);
        png_image_free(&image);
        return false;
    }
    m_width = static_cast<int>(image.width);
    m_height = static_cast<int>(image.height);
    m_pixels.swap(pixels);
    return true;
}

bool Image::initWithImageFile(const std::string& path)
{
    unsigned long size = 0;
    // The array form of unique_ptr frees the buffer with delete[] on both return paths.
    std::unique_ptr<unsigned char[]> data(FileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size));
    if (!data) {
        EngineLog::log("Image: cannot read %s", path.c_str());
        // This path does not reach initWithImageData, so it has to empty the image itself.
        m_width = m_height = 0;
        m_pixels.clear();
        return false;
    }
    return initWithImageData(data.get(), size, FormatPng);
}

void Image::fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if (m_pixels.size() < 4)
        return;
    // One pixel, then the filled part copied onto what follows it, doubling each time.
    const uint8_t pixel[4] = {r, g, b, a};
    uint8_t* bytes = m_pixels.data();
    std::memcpy(bytes, pixel, 4);
    const size_t total = m_pixels.size() / 4 * 4;
    // For 10 pixels, 40 bytes, the filled part grows 4, 8, 16, 32, and the last copy is cut to the
    // 8 bytes left. A copy is never longer than the filled part, so source and target do not
    // overlap.
    for (size_t filled = 4; filled < total; filled *= 2)
        std::memcpy(bytes + filled, bytes, std::min(filled, total - filled));
}

Image* Image::copyRegion(int x, int row, int width, int height) const
{
    if (x < 0 || row < 0 || width <= 0 || height <= 0 || x + width > m_width || row + height > m_height)
        return nullptr;
    // The region fits inside this image, so its size also passes the constructor's check and its
    // pixels exist. The caller receives the new object and must release it.
    auto* region = new Image(width, height);
    // Rows are copied one by one because the strides differ: taking 10 pixels from a
    // 100-pixel-wide image copies 40 bytes and steps 400 in the source.
    for (int r = 0; r < height; ++r)
        std::memcpy(region->pixelAt(0, r), pixelAt(x, row + r), static_cast<size_t>(width) * 4);
    return region;
}

namespace {
png_image writerFor(int width, int height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return image;
}
} // namespace

std::vector<uint8_t> Image::encodePng() const
{
    std::vector<uint8_t> out;
    if (isEmpty())
        return out;
    png_image image = writerFor(m_width, m_height);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed; the second call does the writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, m_pixels.data(), 0, nullptr)) {
        EngineLog::log("Image: PNG encoding failed (%s)", image.message);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, m_pixels.data(), 0, nullptr)) {
        EngineLog::log("Image: PNG encoding failed (%s)", image.message);
        out.clear();
        return out;
    }
    // The second call sets size to the bytes really written, and the vector is cut to that.
    out.resize(size);
    return out;
}

bool Image::saveToPng(const std::string& path) const
{
    // Encoding finishes before a file is opened, so an empty image or a failed encoding leaves the
    // disk untouched.
    std::vector<uint8_t> bytes = encodePng();
    if (bytes.empty())
        return false;
    // Written beside the target and renamed, so an existing file is never left half replaced.
    std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        EngineLog::log("Image: cannot write %s", path.c_str());
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered bytes may fail to reach the disk only at that point.
    written = (std::fclose(file) == 0) && written;
    // The rename is tried only after a complete write; if either fails, the temporary file is
    // removed and the target keeps its old content.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        EngineLog::log("Image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}
