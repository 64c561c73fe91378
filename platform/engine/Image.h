// A decoded picture in memory: 8-bit RGBA pixels, top row first; read from PNG or raw data, written as PNG.
#pragma once

#include "EngineObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Image : public EngineObject {
public:
    // The engine's image-format codes for initWithImageData.
    enum Format { FormatPng = 0, FormatRawData = 1 };

    // The largest width or height accepted from any source; larger pictures are refused.
    static constexpr int maxSide = 16384;

    Image() = default;
    Image(int width, int height); // transparent black

    // PNG bytes (width, height and bits per component ignored), or raw RGBA pixels of width × height at
    // bitsPerComponent 8 (length must hold width × height × 4 bytes; extra bytes are ignored).
    // False with a log line when the bytes cannot be decoded; the image is then empty.
    bool initWithImageData(const void* data, size_t length, int format, int width = 0, int height = 0,
                           int bitsPerComponent = 8);
    // A PNG file, resolved through FileUtils.
    bool initWithImageFile(const std::string& path);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    // width × height pixels, 4 bytes each (R, G, B, A, not premultiplied), top row first.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& pixels() { return m_pixels; }
    uint8_t* pixelAt(int x, int row) { return &m_pixels[(static_cast<size_t>(row) * m_width + x) * 4]; }
    const uint8_t* pixelAt(int x, int row) const { return &m_pixels[(static_cast<size_t>(row) * m_width + x) * 4]; }

    // Sets every pixel to the colour.
    void fill(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // The pixels of the sub-rectangle (x, row, width, height), top row first; it must lie inside.
    Image* copyRegion(int x, int row, int width, int height) const;

    // Writes a PNG (RGBA, 8 bits). False with a log line when the file cannot be written; a partly
    // written file is removed.
    bool saveToPng(const std::string& path) const;
    // The PNG bytes, empty on failure.
    std::vector<uint8_t> encodePng() const;

    // Bytes for width × height × bytesPerPixel, or 0 when a factor is not positive or the product
    // overflows or exceeds the side limit.
    static size_t byteCount(int width, int height, int bytesPerPixel);

private:
    bool decodePng(const void* data, size_t length);

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};
