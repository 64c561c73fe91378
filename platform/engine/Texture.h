// A texture: RGBA pixels the software renderer samples, with its size in pixels and points and its filtering.
#pragma once

#include "EngineObject.h"
#include "Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class Image;

class Texture : public EngineObject {
public:
    // The engine's texture pixel formats; every texture keeps its pixels as RGBA8888.
    enum PixelFormat { PixelFormatAutomatic = 0, PixelFormatRGBA8888 = 1 };

    Texture() = default;

    // Takes the image's pixels. False for an empty image.
    bool initWithImage(const Image* image);
    // RGBA8888 pixels, top row first; false when the size is not positive or too large.
    bool initWithData(const void* rgba, int pixelsWide, int pixelsHigh);
    // Takes the pixels over without copying; they must hold pixelsWide × pixelsHigh × 4 bytes.
    bool initWithPixels(std::vector<uint8_t>&& rgba, int pixelsWide, int pixelsHigh);
    // The text in the system font (TextRenderer): white glyphs to be tinted when drawn. False when the
    // text cannot be rendered (font name mapping to nothing, empty or malformed text).
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);
    // Replaces the pixels of a region (RGBA, top row first); it must lie inside the texture.
    bool updateRegion(int x, int row, int width, int height, const uint8_t* rgba);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSizeInPixels() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    // The size in points: pixels divided by the content scale factor the texture was made at.
    Size getContentSize() const;
    // The largest texture coordinates of the picture; textures are never padded, so both are 1.
    float getMaxS() const { return 1.0f; }
    float getMaxT() const { return 1.0f; }
    PixelFormat getPixelFormat() const { return PixelFormatRGBA8888; }

    // Linear (anti-aliased) or nearest (aliased) sampling; linear by default.
    void setAntiAliasTexParameters() { m_antiAliased = true; }
    void setAliasTexParameters() { m_antiAliased = false; }
    bool isAntiAliased() const { return m_antiAliased; }

    const uint8_t* pixels() const { return m_pixels.data(); }
    // The file this texture was read from ("" for textures made from data); reload reads it again.
    const std::string& getSourcePath() const { return m_sourcePath; }
    void setSourcePath(const std::string& path) { m_sourcePath = path; }
    bool reload();

private:
    int m_width = 0;
    int m_height = 0;
    float m_contentScale = 1.0f;
    bool m_antiAliased = true;
    std::vector<uint8_t> m_pixels;
    std::string m_sourcePath;
};
