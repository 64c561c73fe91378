// The widget drawing helpers over the node-space draw context.
#include "TQDraw.h"

#include "DrawContext.h"
#include "SoftwareRenderer.h"
#include "Texture.h"

// Passes the widgets' shapes to DrawContext in the current node space and their scissors to the
// shared SoftwareRenderer in world pixels; it keeps no state of its own, so callers must pair each
// pushScissor with a popScissor.
void TQDraw::drawRecttangle(const Rect& rect, const Color4B& color)
{
    Point corners[4] = {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
                        {rect.getMaxX(), rect.getMaxY()}, {rect.getMinX(), rect.getMaxY()}};
    DrawContext::fillPolygon(corners, 4, color);
}

void TQDraw::drawLine(const Point& from, const Point& to, const Color4B& color, float width)
{
    DrawContext::drawLine(from, to, color, width);
}

void TQDraw::drawPolygon(const Point* points, unsigned int count, const Color4B& color, float width)
{
    // The true closes the outline, so callers need not repeat the first point at the end.
    DrawContext::strokePolygon(points, static_cast<int>(count), true, color, width);
}

void TQDraw::drawTextureAtPoint(const Texture* texture, const Point& point, const Color4B& color, bool centred)
{
    if (!texture)
        return;
    Point at = point;
    if (centred) {
        Size size = texture->getContentSize();
        // The centre is turned into a bottom-left corner: a 40 x 20 texture centred at (100, 50)
        // is drawn from (80, 40).
        at = Point(point.x - size.width / 2, point.y - size.height / 2);
    }
    DrawContext::drawTexture(texture, at, color);
}

void TQDraw::pushScissor(const Rect& worldPixels) { SoftwareRenderer::shared()->pushScissor(worldPixels); }

void TQDraw::popScissor() { SoftwareRenderer::shared()->popScissor(); }
