// A nine-patch frame: a picture cut into corners, edges and a centre by a layout file; the corners keep
// their size, the edges and the centre stretch to fill the rectangle.
//
// Layout file (".txt" beside the ".png"), one "key = whole number" a line, '#' starting a comment:
//   left = 12     texture pixels of the left column that do not stretch
//   right = 12    likewise on the right
//   top = 10      rows at the top that do not stretch
//   bottom = 10   rows at the bottom
// All four are required, none negative, and left + right and top + bottom must fit the picture.
#pragma once

#include "Color.h"
#include "EngineObject.h"
#include "Geometry.h"

#include <string>

class Texture;
class TextureAtlas;

class TQPoint9Atlas : public EngineObject {
public:
    struct Insets {
        int left = 0, right = 0, top = 0, bottom = 0;
    };

    TQPoint9Atlas() = default;
    TQPoint9Atlas(const TQPoint9Atlas&) = delete;
    TQPoint9Atlas& operator=(const TQPoint9Atlas&) = delete;
    ~TQPoint9Atlas() override;

    // The picture through the TextureCache and its layout through FileUtils; false when either cannot be
    // read or the layout does not fit the picture.
    bool initWithFile(const char* png, const char* txt);
    // Reads a layout text; false for a missing, negative or unknown entry or a line it cannot read.
    static bool parseLayout(const std::string& text, Insets* insets);

    // (x, top, width, height) in the node's pixels, y upwards: the frame spans from x to x + width and
    // from top − height to top. Nodes pass (0, height, width, height) to frame themselves.
    void setRect(const Rect& rect);
    const Rect& getRect() const { return m_rect; }
    void setColor(const Color4B& color);
    const Color4B& getColor() const { return m_color; }
    const Insets& getInsets() const { return m_insets; }

    void draw() const;
    // The nine quads' atlas (null before a successful init), for tests and batching.
    TextureAtlas* atlas() const { return m_atlas; }

private:
    void rebuild();

    Texture* m_texture = nullptr;
    TextureAtlas* m_atlas = nullptr;
    Insets m_insets;
    Rect m_rect;
    Color4B m_color = Color4B(255, 255, 255, 255);
};
