// Drawing in a node's own space: the node being drawn sets its transform, drawing code hands the renderer
// quads in node pixels and shapes in node points, and this maps them to target pixels.
#pragma once

#include "AffineTransform.h"
#include "Color.h"
#include "Geometry.h"
#include "Quad.h"

#include <cstddef>

class Texture;

class DrawContext {
public:
    // The node-to-world transform (points) of the node whose draw() runs. The scene graph's visit sets it
    // before each draw; code drawing outside a visit sets it itself.
    static void setNodeTransform(const AffineTransform& nodeToWorld);
    static const AffineTransform& nodeTransform();
    // Node pixels to target pixels: the node transform with its translation in pixels.
    static AffineTransform pixelTransform();

    // Quads whose positions are in node pixels, moved by offset (node pixels).
    static void drawQuads(const Texture* texture, const Quad* quads, size_t count, const Point& offset = Point());
    // A whole texture with its bottom-left corner at a point in node points, tinted.
    static void drawTexture(const Texture* texture, const Point& at, const Color4B& color);
    // A filled convex polygon, a polygon outline and a line, in node points; widths in points.
    static void fillPolygon(const Point* points, int count, const Color4B& color);
    static void strokePolygon(const Point* points, int count, bool closed, const Color4B& color, float width);
    static void drawLine(const Point& from, const Point& to, const Color4B& color, float width);
};
