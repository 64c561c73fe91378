// Shapes, whole textures and nested scissors for the widgets. Shapes in node points, scissors in world pixels.
#pragma once

#include "Color.h"
#include "Geometry.h"

class Texture;

class TQDraw {
public:
    // Fills the rectangle of the current node space.
    static void drawRecttangle(const Rect& rect, const Color4B& color);
    static void drawLine(const Point& from, const Point& to, const Color4B& color, float width);
    // The outline through the points, closed back to the first.
    static void drawPolygon(const Point* points, unsigned int count, const Color4B& color, float width);
    // The whole texture tinted with the colour, its bottom-left corner at the point, or its centre there
    // when centred is set.
    static void drawTextureAtPoint(const Texture* texture, const Point& point, const Color4B& color, bool centred);

    // Clips all drawing until the matching pop to the rectangle, intersected with the enclosing ones.
    static void pushScissor(const Rect& worldPixels);
    static void popScissor();
};
