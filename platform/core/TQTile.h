// A textured quad the widgets draw pictures with: a texture rectangle, a scale, one of eight
// rotation/flip codes and a tint, placed inside its owner's box. All sizes and positions in pixels.
#pragma once

#include "Color.h"
#include "EngineObject.h"
#include "Geometry.h"
#include "Quad.h"

class Texture;

class TQTile : public EngineObject {
public:
    // Codes: 0 as is, 1 flip y, 2 flip x, 3 both flips, 4 turned + flip x, 5 turned + both flips,
    // 6 turned, 7 turned + flip y. A turned picture is drawn a quarter turn counter-clockwise, undoing the
    // clockwise turn with which sheets store rotated frames. Flips apply after the turn.
    static bool isTurned(unsigned int code) { return (code & 7) >= 4; }
    static bool flipsX(unsigned int code);
    static bool flipsY(unsigned int code);
    // Places the quad's four corners (z 0) on the box from (x1, y1) to (x2, y2), y upwards, as the code turns
    // and flips the picture; colours and texture coordinates are left alone. A code past 7 places as 0.
    static void placeCorners(unsigned int code, float x1, float y1, float x2, float y2, Quad& quad);

    TQTile() = default;
    TQTile(const TQTile&) = delete;
    TQTile& operator=(const TQTile&) = delete;
    ~TQTile() override;

    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    // The part of the texture shown, in texture pixels (y downwards, as the picture's rows).
    void setTextureRect(const Rect& texels) { m_textureRect = texels; }
    const Rect& getTextureRect() const { return m_textureRect; }
    // The picture's top-left corner as an offset from the top-left of the owner's box, y downwards. A code
    // that flips y measures it from the box's bottom instead (the trimmed offset of a sheet frame flips
    // with the picture).
    void setPosition(const Point& pixels) { m_position = pixels; }
    const Point& getPosition() const { return m_position; }
    void setScale(const Point& scale) { m_scale = scale; }
    const Point& getScale() const { return m_scale; }
    // The owner's box; its height places the picture from the top.
    void setContentSize(const Size& pixels) { m_contentSize = pixels; }
    const Size& getContentSize() const { return m_contentSize; }
    void setTransform(unsigned int code) { m_transform = code; }
    unsigned int getTransform() const { return m_transform; }
    void setColor(const Color4B& color) { m_color = color; }
    const Color4B& getColor() const { return m_color; }

    // The drawn size: the texture rectangle times the scale, width and height swapped when turned.
    Size drawnSize() const;
    // The quad in the owner's pixels, y upwards.
    Quad quad() const;
    // Draws in the current node space; nothing without a texture.
    void draw() const;

private:
    Texture* m_texture = nullptr;
    Rect m_textureRect;
    Point m_position;
    Point m_scale = Point(1, 1);
    Size m_contentSize;
    unsigned int m_transform = 0;
    Color4B m_color = Color4B(255, 255, 255, 255);
};
