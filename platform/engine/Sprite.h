// A scene node showing a texture rectangle (or a sprite-sheet frame), with flips, colour and opacity.
#pragma once

#include "Quad.h"
#include "SceneNode.h"

#include <string>

class SpriteFrame;
class Texture;

class Sprite : public SceneNode {
public:
    Sprite();
    ~Sprite() override;

    // Autoreleased; null when the texture or frame cannot be had. The whole texture unless a rectangle
    // (points) is given.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    Texture* getTexture() const { return m_texture; }
    void setTexture(Texture* texture);
    // The rectangle of the texture shown, in points; a rotated rectangle is stored turned clockwise in the
    // texture. The untrimmed size becomes the content size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rotated; }
    // Shows the frame: its texture, rectangle, rotation, and the trimmed picture's offset in its source.
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // The horizontal flip is the node's own flip (so the flip action turns sprites too).
    void setFlipY(bool flipped) { m_flipY = flipped; }
    bool isFlipY() const { return m_flipY; }

    // The quad in the node's pixels, coloured with the colour and the opacity.
    Quad quad() const;
    void draw() override;

private:
    Texture* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset; // of the trimmed picture's centre from its source's centre, in points
    bool m_flipY = false;
};
