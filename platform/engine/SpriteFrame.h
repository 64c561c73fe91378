// One picture of a sprite sheet: its texture, where it lies in it, whether it is stored rotated, and
// how the trimmed picture sits in its untrimmed source.
#pragma once

#include "EngineObject.h"
#include "Geometry.h"

class Texture;

class SpriteFrame : public EngineObject {
public:
    SpriteFrame() = default;
    SpriteFrame(const SpriteFrame&) = delete;
    SpriteFrame& operator=(const SpriteFrame&) = delete;
    ~SpriteFrame() override;

    // All values in pixels. rect is the picture's rectangle in the texture in its upright orientation;
    // a rotated frame occupies (x, y, rect height, rect width) of the texture, turned a quarter clockwise.
    // offset is the centre of the trimmed picture relative to the centre of its source; sourceColorRect
    // is where the trimmed picture lies inside the source, y downwards.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                                          const Size& originalSize);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize);

    Texture* getTexture() const { return m_texture; }
    void setTexture(Texture* texture);
    bool isRotated() const { return m_rotated; }

    const Rect& getRectInPixels() const { return m_rectInPixels; }
    const Point& getOffsetInPixels() const { return m_offsetInPixels; }
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }
    const Rect& getSourceColorRectInPixels() const { return m_sourceColorRect; }
    void setSourceColorRectInPixels(const Rect& rect) { m_sourceColorRect = rect; }
    // The same in points (pixels divided by the content scale factor).
    Rect getRect() const;
    Point getOffset() const;
    Size getOriginalSize() const;

private:
    Texture* m_texture = nullptr;
    Rect m_rectInPixels;
    bool m_rotated = false;
    Point m_offsetInPixels;
    Size m_originalSizeInPixels;
    Rect m_sourceColorRect;
};
