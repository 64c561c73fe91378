// Primitive set-up for the rasteriser: clipping rectangles, texture clamps, lines as quads, recording.
#include "SoftwareRenderer.h"

#include "Director.h"
#include "DrawContext.h"
#include "DrawRecorder.h"
#include "Rasterizer.h"
#include "SmallBuffer.h"
#include "SharedInstance.h"
#include "Texture.h"

#include <algorithm>
#include <cmath>

namespace {
using Instance = SharedInstance<SoftwareRenderer>;

// Texture coordinates are fractions of the whole texture and are scaled to texels here: u = 0.5 on
// a texture 64 pixels wide becomes 32. The texture must not be null.
RasterVertex vertexOf(const QuadCorner& corner, const Texture* texture)
{
    RasterVertex v;
    v.x = corner.position.x;
    v.y = corner.position.y;
    v.u = corner.texCoords.u * static_cast<float>(texture->getPixelsWide());
    v.v = corner.texCoords.v * static_cast<float>(texture->getPixelsHigh());
    v.r = corner.color.r;
    v.g = corner.color.g;
    v.b = corner.color.b;
    v.a = corner.color.a;
    return v;
}

// Leaves u and v unset by hand, as these vertices are rasterised with a null texture.
RasterVertex solidVertex(const Point& p, const Color4B& color)
{
    RasterVertex v;
    v.x = p.x;
    v.y = p.y;
    v.r = color.r;
    v.g = color.g;
    v.b = color.b;
    v.a = color.a;
    return v;
}

// Limits the value to 0..size before the cast, since converting a float outside the range of int
// is undefined. The negated comparison also sends NaN to 0.
int texelBound(float value, int size)
{
    if (!(value > 0))
        return 0;
    if (value >= static_cast<float>(size))
        return size;
    return static_cast<int>(value);
}

// The texels a quad's coordinates span: sampling never reaches beyond them.
void setClamp(RasterTexture* t, const RasterVertex* v, int count)
{
    // Taking the extremes of all corners makes mirrored or rotated regions work, where the first
    // corner need not hold the smallest coordinate.
    float minU = v[0].u, maxU = v[0].u, minV = v[0].v, maxV = v[0].v;
    for (int i = 1; i < count; ++i) {
        minU = std::min(minU, v[i].u);
        maxU = std::max(maxU, v[i].u);
        minV = std::min(minV, v[i].v);
        maxV = std::max(maxV, v[i].v);
    }
    // Absorbs rounding in the scaled coordinates. A region from 32 to 64 may arrive as 31.999 to
    // 64.001: with the slack the clamp is texels 32 to 63, without it texels 31 and 64 of the
    // neighbours would be let in.
    constexpr float slack = 1.0f / 64;
    t->clampX0 = std::min(texelBound(std::floor(minU + slack), t->width), t->width - 1);
    // The upper clamp is inclusive and never below the lower one, so a quad whose coordinates span
    // nothing still samples one texel. The size must be at least 1, or the clamp would become -1.
    t->clampX1 = std::max(t->clampX0, std::min(texelBound(std::ceil(maxU - slack), t->width) - 1, t->width - 1));
    t->clampY0 = std::min(texelBound(std::floor(minV + slack), t->height), t->height - 1);
    t->clampY1 = std::max(t->clampY0, std::min(texelBound(std::ceil(maxV - slack), t->height) - 1, t->height - 1));
}

int pixelBound(float value, int size)
{
    // Pixel i is inside [a, b) when its centre i + 0.5 is: i >= ceil(a − 0.5).
    float bound = std::ceil(value - 0.5f);
    // Two rectangles sharing an edge share no pixel: an edge at 2.5 gives 2 for both, which is the
    // first pixel of the right one and the excluded end of the left one.
    if (!(bound > 0))
        return 0;
    if (bound >= static_cast<float>(size))
        return size;
    return static_cast<int>(bound);
}
} // namespace

SoftwareRenderer* SoftwareRenderer::shared() { return Instance::get(); }

void SoftwareRenderer::purgeShared() { Instance::purge(); }

SoftwareRenderer::~SoftwareRenderer() { detachFromDirector(); }

void SoftwareRenderer::attachToDirector()
{
    // The flag keeps registrations paired, one add for one remove, however often either method is
    // called.
    if (m_attached)
        return;
    Director::sharedDirector()->addFrameListener(this);
    m_attached = true;
}

void SoftwareRenderer::detachFromDirector()
{
    if (!m_attached)
        return;
    Director::sharedDirector()->removeFrameListener(this);
    m_attached = false;
}

void SoftwareRenderer::beginDraw()
{
    Size pixels = Director::sharedDirector()->getWinSizeInPixels();
    int width = static_cast<int>(pixels.width), height = static_cast<int>(pixels.height);
    // The image is replaced only when the window's size has changed; otherwise the existing one is
    // refilled below.
    if (width != m_frame.getWidth() || height != m_frame.getHeight())
        setFrameSize(width, height);
    // Targets and scissors left over from an unbalanced push in the last frame are dropped here,
    // so they can't affect this one.
    m_targets.clear();
    m_frameTarget.scissors.clear();
    m_frame.fill(0, 0, 0, 255);
    if (m_recorder)
        m_recorder->clear();
    DrawContext::setNodeTransform(AffineTransform::identity());
}

void SoftwareRenderer::endDraw() { ++m_framesDrawn; }

void SoftwareRenderer::setFrameSize(int widthPixels, int heightPixels)
{
    // m_frameTarget points at the member m_frame itself, so assigning a new image into it keeps
    // that pointer valid. The old scissors were meant for the old size and go too.
    m_frame = Image(widthPixels, heightPixels);
    m_frameTarget.scissors.clear();
    m_frame.fill(0, 0, 0, 255);
}

// The image is not owned and must outlive its place on the stack. A null image pushes nothing, so
// a popTarget paired with it would remove an outer target.
void SoftwareRenderer::pushTarget(Image* image)
{
    if (image)
        m_targets.push_back(Target{image, {}});
}

void SoftwareRenderer::popTarget()
{
    if (!m_targets.empty())
        m_targets.pop_back();
}

void SoftwareRenderer::clear(const Color4B& color)
{
    target().image->fill(color.r, color.g, color.b, color.a);
    // Recorded with no points and a single colour, and not counted as a primitive.
    recordCommand(DrawCommand::Clear, nullptr, nullptr, 0, &color, 0);
}

void SoftwareRenderer::pushScissor(const Rect& rect)
{
    Target& t = target();
    Rect clipped = rect;
    // A negative size becomes an empty rectangle that hides everything, rather than one that
    // extends the other way.
    if (clipped.size.width < 0 || clipped.size.height < 0)
        clipped = Rect(rect.origin, Size());
    // Intersecting with the top entry is enough, since it already includes those below. An outer
    // span of 0 to 100 and an inner one of 80 to 150 give 80 to 100; an inner one of 120 to 150
    // gives right - left = -20, which is raised to an empty width of 0.
    if (!t.scissors.empty()) {
        const Rect& outer = t.scissors.back();
        float left = std::max(outer.getMinX(), clipped.getMinX());
        float right = std::min(outer.getMaxX(), clipped.getMaxX());
        float bottom = std::max(outer.getMinY(), clipped.getMinY());
        float top = std::min(outer.getMaxY(), clipped.getMaxY());
        clipped = Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
    }
    t.scissors.push_back(clipped);
}

void SoftwareRenderer::popScissor()
{
    Target& t = target();
    if (!t.scissors.empty())
        t.scissors.pop_back();
}

Rect SoftwareRenderer::currentScissor() const
{
    const Target& t = target();
    if (!t.scissors.empty())
        return t.scissors.back();
    return Rect(0, 0, static_cast<float>(t.image->getWidth()), static_cast<float>(t.image->getHeight()));
}

// The upper bounds are exclusive, so an empty scissor gives equal bounds and no pixels.
RasterClip SoftwareRenderer::clipRect() const
{
    const Target& t = target();
    int width = t.image->getWidth(), height = t.image->getHeight();
    RasterClip clip{0, 0, width, height};
    if (!t.scissors.empty()) {
        const Rect& r = t.scissors.back();
        clip.x0 = pixelBound(r.getMinX(), width);
        clip.x1 = pixelBound(r.getMaxX(), width);
        clip.y0 = pixelBound(r.getMinY(), height);
        clip.y1 = pixelBound(r.getMaxY(), height);
    }
    return clip;
}

void SoftwareRenderer::drawQuad(const Texture* texture, const Quad& quad)
{
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0)
        return;
    // Points, colours and vertices all use the order top left, bottom left, top right, bottom
    // right; change it in all three or in none.
    Point corners[4] = {{quad.tl.position.x, quad.tl.position.y},
                        {quad.bl.position.x, quad.bl.position.y},
                        {quad.tr.position.x, quad.tr.position.y},
                        {quad.br.position.x, quad.br.position.y}};
    Color4B colors[4] = {quad.tl.color, quad.bl.color, quad.tr.color, quad.br.color};
    // Recorded and counted before clipping, so a quad that is wholly hidden by a scissor is listed
    // as well.
    recordCommand(DrawCommand::TexturedQuad, texture, corners, 4, colors, 0);
    ++m_primitives;
    RasterVertex v[4] = {vertexOf(quad.tl, texture), vertexOf(quad.bl, texture), vertexOf(quad.tr, texture),
                         vertexOf(quad.br, texture)};
    RasterTexture sampler;
    sampler.pixels = texture->pixels();
    sampler.width = texture->getPixelsWide();
    sampler.height = texture->getPixelsHigh();
    sampler.linear = texture->isAntiAliased();
    setClamp(&sampler, v, 4);
    RasterClip clip = clipRect();
    Image& image = *target().image;
    m_pixels += Rasterizer::quad(image, clip, v, &sampler);
}

void SoftwareRenderer::fillPolygon(const Point* points, int count, const Color4B& color)
{
    if (!points || count < 3)
        return;
    // recordCommand copies one colour per point, so the single colour is repeated. Up to 8 corners
    // need no heap memory here.
    SmallBuffer<Color4B, 8> colors(static_cast<size_t>(count), color);
    recordCommand(DrawCommand::Polygon, nullptr, points, count, colors.data(), 0);
    ++m_primitives;
    if (color.a == 0)
        return;
    RasterClip clip = clipRect();
    Image& image = *target().image;
    RasterVertex first = solidVertex(points[0], color);
    // A fan around the first point: five points give the triangles 0-1-2, 0-2-3 and 0-3-4. This
    // fills the outline correctly only when it is convex.
    for (int i = 1; i + 1 < count; ++i)
        m_pixels += Rasterizer::triangle(image, clip, first, solidVertex(points[i], color),
                                         solidVertex(points[i + 1], color), nullptr);
}

void SoftwareRenderer::drawLine(const Point& from, const Point& to, float width, const Color4B& color)
{
    Point ends[2] = {from, to};
    Color4B colors[2] = {color, color};
    recordCommand(DrawCommand::Line, nullptr, ends, 2, colors, width);
    ++m_primitives;
    float dx = to.x - from.x, dy = to.y - from.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // A zero length would divide by zero below, and the negated comparisons reject NaN too. Such a
    // line has already been recorded and counted.
    if (!(length > 0) || !(width > 0) || !std::isfinite(length) || color.a == 0)
        return;
    // The line's normal, scaled to half its width. From (0, 0) to (10, 0) with width 2 it is (0,
    // 1), so the corners lie at y = 1 and y = -1 on both ends.
    float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
    RasterVertex a = solidVertex(Point(from.x + nx, from.y + ny), color);
    RasterVertex b = solidVertex(Point(from.x - nx, from.y - ny), color);
    RasterVertex c = solidVertex(Point(to.x + nx, to.y + ny), color);
    RasterVertex d = solidVertex(Point(to.x - nx, to.y - ny), color);
    RasterClip clip = clipRect();
    Image& image = *target().image;
    m_pixels += Rasterizer::triangle(image, clip, a, b, c, nullptr);
    m_pixels += Rasterizer::triangle(image, clip, b, d, c, nullptr);
}

void SoftwareRenderer::recordCommand(int kind, const Texture* texture, const Point* points, int count,
                                     const Color4B* colors, float lineWidth)
{
    if (!m_recorder)
        return;
    DrawCommand command;
    command.kind = static_cast<DrawCommand::Kind>(kind);
    command.texture = texture;
    if (texture)
        command.textureSource = texture->getSourcePath();
    command.points.assign(points, points + count);
    // Clear is the one kind that carries a colour without a point, so its count of 0 can't be used
    // for the colours.
    command.colors.assign(colors, colors + (kind == DrawCommand::Clear ? 1 : count));
    command.lineWidth = lineWidth;
    command.scissored = isScissored();
    if (command.scissored)
        command.scissor = currentScissor();
    command.toFrame = drawingToFrame();
    m_recorder->record(std::move(command));
}
