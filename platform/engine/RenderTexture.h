// An off-screen RGBA target: drawing between begin and end lands in it instead of the frame, and it
// saves as PNG. World pixels map one to one onto its pixels, from its bottom-left corner.
#pragma once

#include "Color.h"
#include "EngineObject.h"
#include "Image.h"
#include "Texture.h"

#include <string>

class RenderTexture : public EngineObject {
public:
    // Autoreleased; null for a size that is not positive or too large, or a format other than RGBA8888
    // (or automatic, which means RGBA8888).
    static RenderTexture* create(int widthPixels, int heightPixels, int pixelFormat = Texture::PixelFormatRGBA8888);
    bool initWithWidthAndHeight(int widthPixels, int heightPixels, int pixelFormat);

    // Starts drawing into the texture, cleared to transparent black (or the colour).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);

    const Image& image() const { return m_image; }
    int getPixelsWide() const { return m_image.getWidth(); }
    int getPixelsHigh() const { return m_image.getHeight(); }

    // Saves the buffer as PNG; a width or height of 0 saves the whole buffer, else the part from (x, y)
    // in pixels from the bottom-left, clipped to the buffer. A relative name is written below the store
    // directory; an absolute one must lie inside a resolver root. False, with nothing written, for a
    // refused name, an empty part or a failed write.
    bool saveToFile(const std::string& name, int x = 0, int y = 0, int width = 0, int height = 0) const;

private:
    Image m_image;
    bool m_drawing = false;
};
