// Node-space drawing through the shared software renderer.
#include "DrawContext.h"

#include "Director.h"
#include "SmallBuffer.h"
#include "SoftwareRenderer.h"
#include "Texture.h"

namespace {
// Draws quads, textures, polygons and lines given in a node's space through the shared software
// renderer, whose target is in pixels. The node transform is shared state that later calls read,
// so it has to be set before a node draws. Polygons and lines go through toTarget, which scales
// whole points; quads and textures go through pixelTransform, which scales only the translation.
AffineTransform g_nodeToWorld;

float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }

Point toTarget(const Point& nodePoints)
{
    float s = contentScale();
    Point world = g_nodeToWorld.apply(nodePoints);
    // Scaled after the transform: with the node moved by (10, 20) and scale 2, point (5, 5) lands
    // on (30, 50).
    return Point(world.x * s, world.y * s);
}

void moveCorner(const AffineTransform& t, const Point& offset, QuadCorner* corner)
{
    // The offset is added before the transform, so it turns and scales with the node.
    Point p = t.apply(Point(corner->position.x + offset.x, corner->position.y + offset.y));
    corner->position.x = p.x;
    corner->position.y = p.y;
}
} // namespace

void DrawContext::setNodeTransform(const AffineTransform& nodeToWorld) { g_nodeToWorld = nodeToWorld; }

const AffineTransform& DrawContext::nodeTransform() { return g_nodeToWorld; }

AffineTransform DrawContext::pixelTransform()
{
    float s = contentScale();
    AffineTransform t = g_nodeToWorld;
    // Quad corners are already in pixels, so scaling the rest of the matrix would enlarge them a
    // second time. At scale 2 a translation of 10 becomes 20, while a 64 pixel wide quad on an
    // unscaled node stays 64 wide.
    t.tx *= s;
    t.ty *= s;
    return t;
}

void DrawContext::drawQuads(const Texture* texture, const Quad* quads, size_t count, const Point& offset)
{
    if (!texture || !quads)
        return;
    AffineTransform t = pixelTransform();
    SoftwareRenderer* renderer = SoftwareRenderer::shared();
    for (size_t i = 0; i < count; ++i) {
        // A copy is moved, so the caller's quads keep their node-space corners for the next draw.
        Quad q = quads[i];
        moveCorner(t, offset, &q.tl);
        moveCorner(t, offset, &q.bl);
        moveCorner(t, offset, &q.tr);
        moveCorner(t, offset, &q.br);
        renderer->drawQuad(texture, q);
    }
}

void DrawContext::drawTexture(const Texture* texture, const Point& at, const Color4B& color)
{
    if (!texture)
        return;
    float s = contentScale();
    // Only the position is in points; the size below comes from the texture in pixels and is left
    // as it is.
    float x = at.x * s, y = at.y * s;
    float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
    Quad q;
    // Texture t runs downwards while y runs upwards, so the top corners take t 0 and the bottom
    // ones getMaxT.
    q.tl = {{x, y + h}, color, {0, 0}};
    q.bl = {{x, y}, color, {0, texture->getMaxT()}};
    q.tr = {{x + w, y + h}, color, {texture->getMaxS(), 0}};
    q.br = {{x + w, y}, color, {texture->getMaxS(), texture->getMaxT()}};
    drawQuads(texture, &q, 1);
}

void DrawContext::fillPolygon(const Point* points, int count, const Color4B& color)
{
    if (!points || count < 3)
        return;
    SmallBuffer<Point, 8> target(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        target[static_cast<size_t>(i)] = toTarget(points[i]);
    SoftwareRenderer::shared()->fillPolygon(target.data(), count, color);
}

void DrawContext::strokePolygon(const Point* points, int count, bool closed, const Color4B& color, float width)
{
    if (!points || count < 2)
        return;
    for (int i = 0; i + 1 < count; ++i)
        drawLine(points[i], points[i + 1], color, width);
    // Two points have just one segment, and closing it would draw the same line twice.
    if (closed && count > 2)
        drawLine(points[count - 1], points[0], color, width);
}

void DrawContext::drawLine(const Point& from, const Point& to, const Color4B& color, float width)
{
    // The width follows the content scale but not the node's own: width 2 at content scale 2 is 4
    // pixels, even on a node scaled by 3.
    SoftwareRenderer::shared()->drawLine(toTarget(from), toTarget(to), width * contentScale(), color);
}
