// Scan conversion with integer edge functions at 1/256 pixel, span by span. Texture coordinates are exact affine
// maps in fixed point, so the texel of a pixel depends on where the pixel is and never on the span that draws
// it: an axis-aligned quad can then be drawn as one rectangle, its texel columns worked out once.
#include "Rasterizer.h"

#include "Image.h"
#include "RasterSpans.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
constexpr int64_t kHalf = kSub / 2;
// Pixels go through the pixel arithmetic in runs of at most this many.
constexpr int kRun = 64;

int64_t floorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0)) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    return (a % b != 0 && (a > 0)) ? q + 1 : q;
}

inline unsigned clampByte(float value)
{
    if (!(value > 0))
        return 0;
    if (value >= 255)
        return 255;
    return static_cast<unsigned>(value + 0.5f);
}

// One edge p -> q: pixel centre (X, Y) is inside when A·px + B(py) >= bias, px and py in 1/256 pixel.
struct Edge {
    int64_t px, py, dx, dy;
    int64_t bias;
};

Edge makeEdge(int64_t px, int64_t py, int64_t qx, int64_t qy)
{
    Edge e{px, py, qx - px, qy - py, 0};
    // Of the two directions of a shared edge exactly one keeps the pixels lying on it.
    bool keeps = e.dy > 0 || (e.dy == 0 && e.dx < 0);
    e.bias = keeps ? 0 : 1;
    return e;
}

// Narrows [lo, hi] (pixel columns) to the centres inside the edge on the row whose centre is py.
void narrow(const Edge& e, int64_t py, int64_t* lo, int64_t* hi)
{
    // E(px) = dx·(py − e.py) − dy·(px − e.px) = A·px + B
    int64_t A = -e.dy;
    int64_t B = e.dx * (py - e.py) + e.dy * e.px;
    int64_t need = e.bias - B; // A·px >= need
    if (A > 0) {
        int64_t pxMin = ceilDiv(need, A);
        *lo = std::max(*lo, ceilDiv(pxMin - kHalf, kSub));
    } else if (A < 0) {
        int64_t pxMax = floorDiv(-need, -A);
        *hi = std::min(*hi, floorDiv(pxMax - kHalf, kSub));
    } else if (need > 0) {
        *hi = *lo - 1;
    }
}

// attribute(x, y) = base + ddx·x + ddy·y over the triangle.
struct Plane {
    float base = 0, ddx = 0, ddy = 0;
    float at(float x, float y) const { return base + ddx * x + ddy * y; }
};

Plane makePlane(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, float RasterVertex::*field,
                float inverseArea)
{
    float abx = b.x - a.x, aby = b.y - a.y, acx = c.x - a.x, acy = c.y - a.y;
    float fb = b.*field - a.*field, fc = c.*field - a.*field;
    Plane p;
    p.ddx = (fb * acy - fc * aby) * inverseArea;
    p.ddy = (fc * abx - fb * acx) * inverseArea;
    p.base = a.*field - p.ddx * a.x - p.ddy * a.y;
    return p;
}

// A texel coordinate over the target in 1/2^32 texel: base at the centre of pixel (0, 0), dx and dy per pixel.
struct TexelPlane {
    int64_t base = 0, dx = 0, dy = 0;
    int64_t at(int64_t x, int64_t row) const { return base + x * dx + row * dy; }
    bool operator==(const TexelPlane& o) const { return base == o.base && dx == o.dx && dy == o.dy; }
};

// Bounds that keep base + x·dx + row·dy inside 64 bits for every pixel of a target (sides below 2^14).
constexpr int64_t kTexelLimit = int64_t(1) << 40;     // vertex values, 1/65536 texel
constexpr int64_t kStepLimit = int64_t(1) << 46;      // 16384 texels a pixel
constexpr int64_t kBaseLimit = int64_t(1) << 60;

using Wide = __int128;

int64_t floorDivClamped(Wide a, Wide b, int64_t limit) // b > 0
{
    Wide q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q < -limit ? -limit : (q > limit ? limit : static_cast<int64_t>(q));
}

// The affine map through three vertices (positions in 1/256 pixel with the area they span, values in 1/65536
// texel), computed exactly and rounded down once: every triangle of one parallelogram gets the same plane.
TexelPlane exactPlane(const int64_t x[3], const int64_t y[3], const int64_t value[3], int64_t area)
{
    const Wide db = value[1] - value[0], dc = value[2] - value[0];
    const Wide ex = db * (y[2] - y[0]) - dc * (y[1] - y[0]);
    const Wide ey = dc * (x[1] - x[0]) - db * (x[2] - x[0]);
    TexelPlane p;
    p.dx = floorDivClamped(ex * (Wide(1) << 24), area, kStepLimit);
    p.dy = floorDivClamped(ey * (Wide(1) << 24), area, kStepLimit);
    const Wide centre = Wide(value[0]) * area + ex * (kHalf - x[0]) + ey * (kHalf - y[0]);
    p.base = floorDivClamped(centre * (Wide(1) << 16), area, kBaseLimit);
    return p;
}

int64_t toTexelFixed(float value)
{
    const double scaled = std::clamp(static_cast<double>(value) * 65536.0, -double(kTexelLimit), double(kTexelLimit));
    return std::llround(scaled);
}

int64_t toFixed(float value) { return static_cast<int64_t>(std::llround(static_cast<double>(value) * kSub)); }

bool usable(const RasterVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v) &&
           std::fabs(v.x) <= Rasterizer::coordinateLimit && std::fabs(v.y) <= Rasterizer::coordinateLimit;
}

// A triangle ready to scan.
struct Setup {
    Edge edges[3];
    int64_t rowFirst = 0, rowLast = -1, colFirst = 0, colLast = -1;
    bool flat = true;
    unsigned flatColour[4] = {0, 0, 0, 0};
    uint8_t tint[4] = {255, 255, 255, 255};
    bool tinted = false; // textured, one colour, not opaque white
    Plane colour[4];
    TexelPlane u, v;
};

// False when the triangle draws nothing.
bool prepare(const RasterClip& clip, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
             const RasterTexture* texture, Setup* s)
{
    if (clip.empty() || !usable(a) || !usable(b) || !usable(c))
        return false;
    int64_t ax = toFixed(a.x), ay = toFixed(a.y), bx = toFixed(b.x), by = toFixed(b.y), cx = toFixed(c.x),
            cy = toFixed(c.y);
    int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0)
        return false;
    const RasterVertex* v1 = &b;
    const RasterVertex* v2 = &c;
    if (area < 0) { // make the vertices counter-clockwise (y upwards)
        std::swap(bx, cx);
        std::swap(by, cy);
        std::swap(v1, v2);
        area = -area;
    }
    s->edges[0] = makeEdge(ax, ay, bx, by);
    s->edges[1] = makeEdge(bx, by, cx, cy);
    s->edges[2] = makeEdge(cx, cy, ax, ay);

    int64_t minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
    int64_t minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
    s->rowFirst = std::max<int64_t>(clip.y0, floorDiv(minY - kHalf, kSub));
    s->rowLast = std::min<int64_t>(clip.y1 - 1, ceilDiv(maxY - kHalf, kSub));
    s->colFirst = std::max<int64_t>(clip.x0, floorDiv(minX - kHalf, kSub));
    s->colLast = std::min<int64_t>(clip.x1 - 1, ceilDiv(maxX - kHalf, kSub));
    if (s->rowFirst > s->rowLast || s->colFirst > s->colLast)
        return false;

    float inverseArea = 1.0f / ((v1->x - a.x) * (v2->y - a.y) - (v1->y - a.y) * (v2->x - a.x));
    if (!std::isfinite(inverseArea))
        return false;
    s->flat = a.r == v1->r && a.r == v2->r && a.g == v1->g && a.g == v2->g && a.b == v1->b && a.b == v2->b &&
              a.a == v1->a && a.a == v2->a;
    const unsigned flatColour[4] = {clampByte(a.r), clampByte(a.g), clampByte(a.b), clampByte(a.a)};
    std::copy(flatColour, flatColour + 4, s->flatColour);
    if (!s->flat) {
        s->colour[0] = makePlane(a, *v1, *v2, &RasterVertex::r, inverseArea);
        s->colour[1] = makePlane(a, *v1, *v2, &RasterVertex::g, inverseArea);
        s->colour[2] = makePlane(a, *v1, *v2, &RasterVertex::b, inverseArea);
        s->colour[3] = makePlane(a, *v1, *v2, &RasterVertex::a, inverseArea);
    } else if (flatColour[3] == 0) {
        return false;
    }
    if (texture) {
        // Coordinates whose differences overflow a float map no texel in any sensible way; like other
        // unusable coordinates they draw nothing.
        if (!std::isfinite(v1->u - a.u) || !std::isfinite(v2->u - a.u) || !std::isfinite(v1->v - a.v) ||
            !std::isfinite(v2->v - a.v))
            return false;
        const int64_t xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};
        const int64_t us[3] = {toTexelFixed(a.u), toTexelFixed(v1->u), toTexelFixed(v2->u)};
        const int64_t vs[3] = {toTexelFixed(a.v), toTexelFixed(v1->v), toTexelFixed(v2->v)};
        s->u = exactPlane(xs, ys, us, area);
        s->v = exactPlane(xs, ys, vs, area);
        const bool opaqueWhite =
            flatColour[0] == 255 && flatColour[1] == 255 && flatColour[2] == 255 && flatColour[3] == 255;
        s->tinted = s->flat && !opaqueWhite;
        for (int k = 0; k < 4; ++k)
            s->tint[k] = static_cast<uint8_t>(flatColour[k]);
    }
    return true;
}

inline int clampTexel(int64_t value, int lo, int hi)
{
    return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

inline const uint8_t* texelAt(const RasterTexture& t, int x, int y)
{
    return t.pixels + (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
}

// The sample position of linear filtering along one axis: the two texels and the second one's weight.
struct LinearTap {
    int first, second;
    uint16_t weight; // of the second, out of 256
};

inline LinearTap linearTap(int64_t coordinate, int lo, int hi)
{
    const int64_t s = (coordinate >> 16) - 32768; // texel centres lie at half coordinates
    const int64_t whole = s >> 16;
    return {clampTexel(whole, lo, hi), clampTexel(whole + 1, lo, hi), static_cast<uint16_t>((s >> 8) & 0xFF)};
}

// The same tap as two neighbouring texels (size >= 2), so that both load at once: a tap clamped to one texel
// weighs that texel alone, which a neighbour at weight 0 (or a left neighbour with the texel at 256) gives too.
inline LinearTap pairTap(int64_t coordinate, int lo, int hi, int size)
{
    const LinearTap tap = linearTap(coordinate, lo, hi);
    if (tap.second == tap.first + 1)
        return tap;
    if (tap.first + 1 < size)
        return {tap.first, tap.first + 1, 0};
    return {tap.first - 1, tap.first, 256};
}

// Texels of a run whose coordinates both step along it.
void sampleNearest(const RasterTexture& t, int64_t u, int64_t v, int64_t du, int64_t dv, int count, uint8_t* out)
{
    for (int i = 0; i < count; ++i, u += du, v += dv)
        std::memcpy(out + 4 * i,
                    texelAt(t, clampTexel(u >> 32, t.clampX0, t.clampX1), clampTexel(v >> 32, t.clampY0, t.clampY1)), 4);
}

// Texel quartets and weights of a run, filtered into out.
struct Quartets {
    alignas(16) uint8_t q00[4 * kRun], q10[4 * kRun], q01[4 * kRun], q11[4 * kRun];
    uint16_t wx[kRun], wy[kRun];

    void set(int i, const RasterTexture& t, const LinearTap& x, const LinearTap& y)
    {
        std::memcpy(q00 + 4 * i, texelAt(t, x.first, y.first), 4);
        std::memcpy(q10 + 4 * i, texelAt(t, x.second, y.first), 4);
        std::memcpy(q01 + 4 * i, texelAt(t, x.first, y.second), 4);
        std::memcpy(q11 + 4 * i, texelAt(t, x.second, y.second), 4);
        wx[i] = x.weight;
        wy[i] = y.weight;
    }
    void filter(uint8_t* out, int count) const { RasterSpans::bilinear(out, q00, q10, q01, q11, wx, wy, count); }
};

void sampleLinear(const RasterTexture& t, int64_t u, int64_t v, int64_t du, int64_t dv, int count, uint8_t* out)
{
    Quartets quartets;
    for (int i = 0; i < count; ++i, u += du, v += dv)
        quartets.set(i, t, linearTap(u, t.clampX0, t.clampX1), linearTap(v, t.clampY0, t.clampY1));
    quartets.filter(out, count);
}

// The colour of a triangle whose corners differ, stepped along a span from its first pixel.
struct ColourStep {
    float value[4];
    const Plane* planes;

    ColourStep(const Plane* colour, float cx, float cy) : planes(colour)
    {
        for (int k = 0; k < 4; ++k)
            value[k] = colour[k].at(cx, cy);
    }
    // The colour of the next pixel, as bytes.
    void next(unsigned c[4])
    {
        for (int k = 0; k < 4; ++k) {
            c[k] = clampByte(value[k]);
            value[k] += planes[k].ddx;
        }
    }
};

// The texels of a run of one colour, blended as they are found: nearest takes one texel a pixel, linear four.
void blendSampled(uint8_t* target, const RasterTexture& t, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                  const uint8_t* tint)
{
    const int width = t.width;
    if (!t.linear) {
        int texels[kRun];
        for (int i = 0; i < count; ++i, u += du, v += dv)
            texels[i] = clampTexel(v >> 32, t.clampY0, t.clampY1) * width + clampTexel(u >> 32, t.clampX0, t.clampX1);
        RasterSpans::blendFromRow(target, t.pixels, texels, count, tint);
        return;
    }
    if (width < 2) {
        alignas(16) uint8_t source[4 * kRun];
        sampleLinear(t, u, v, du, dv, count, source);
        RasterSpans::blend(target, source, count, tint);
        return;
    }
    int top[kRun], bottom[kRun];
    alignas(16) uint16_t wx[kRun], wy[kRun];
    for (int i = 0; i < count; ++i, u += du, v += dv) {
        const LinearTap x = pairTap(u, t.clampX0, t.clampX1, width), y = linearTap(v, t.clampY0, t.clampY1);
        top[i] = y.first * width + x.first;
        bottom[i] = y.second * width + x.first;
        wx[i] = x.weight;
        wy[i] = y.weight;
    }
    RasterSpans::blendFiltered(target, t.pixels, t.pixels, top, bottom, wx, wy, 1, count, tint);
}

// One span of a triangle, in runs: source pixels made, then blended over the target.
void drawSpan(uint8_t* rowPixels, int64_t row, int lo, int hi, const Setup& s, const RasterTexture* t)
{
    alignas(16) uint8_t source[4 * kRun];
    ColourStep colour(s.colour, static_cast<float>(lo) + 0.5f, static_cast<float>(row) + 0.5f);
    int64_t u = t ? s.u.at(lo, row) : 0, v = t ? s.v.at(lo, row) : 0;
    bool filled = false;
    for (int x = lo; x <= hi;) {
        const int count = std::min(kRun, hi - x + 1);
        uint8_t* target = rowPixels + 4 * static_cast<size_t>(x);
        x += count;
        if (t && s.flat) {
            blendSampled(target, *t, u, v, s.u.dx, s.v.dx, count, s.tinted ? s.tint : nullptr);
            u += count * s.u.dx;
            v += count * s.v.dx;
            continue;
        }
        if (t) {
            (t->linear ? sampleLinear : sampleNearest)(*t, u, v, s.u.dx, s.v.dx, count, source);
            u += count * s.u.dx;
            v += count * s.v.dx;
            for (int i = 0; i < count; ++i) {
                unsigned c[4];
                colour.next(c);
                for (int k = 0; k < 4; ++k)
                    source[4 * i + k] = static_cast<uint8_t>(RasterSpans::mul255(source[4 * i + k], c[k]));
            }
        } else if (!s.flat) {
            for (int i = 0; i < count; ++i) {
                unsigned c[4];
                colour.next(c);
                for (int k = 0; k < 4; ++k)
                    source[4 * i + k] = static_cast<uint8_t>(c[k]);
            }
        } else if (!filled) {
            for (int i = 0; i < kRun; ++i)
                for (int k = 0; k < 4; ++k)
                    source[4 * i + k] = static_cast<uint8_t>(s.flatColour[k]);
            filled = true;
        }
        RasterSpans::blend(target, source, count, nullptr);
    }
}

// The span of a triangle on a row, false when the row holds none of its pixels.
bool spanOf(const Setup& s, int64_t row, int64_t* lo, int64_t* hi)
{
    if (row < s.rowFirst || row > s.rowLast)
        return false;
    *lo = s.colFirst;
    *hi = s.colLast;
    const int64_t py = row * kSub + kHalf;
    for (const Edge& e : s.edges)
        narrow(e, py, lo, hi);
    return *lo <= *hi;
}

// What narrow() gives for one edge, row after row without a division. With m = −need, the bound is
// floor(m / |A|) (for A < 0 the last centre, for A > 0 minus the first), and m grows by dx·256 a row, so the
// quotient and remainder carry from one row to the next. A horizontal edge (A = 0) keeps m itself: its row
// holds no pixel while m < 0.
struct EdgeWalker {
    int kind;                 // 1: sets the first column, -1: the last, 0: horizontal
    int64_t divisor, quotient, remainder, stepQuotient, stepRemainder;

    EdgeWalker(const Edge& e, int64_t py)
    {
        const int64_t A = -e.dy;
        const int64_t m = e.dx * (py - e.py) + e.dy * e.px - e.bias;
        const int64_t step = e.dx * kSub;
        kind = A > 0 ? 1 : (A < 0 ? -1 : 0);
        divisor = A > 0 ? A : (A < 0 ? -A : 1);
        quotient = floorDiv(m, divisor);
        remainder = m - quotient * divisor;
        stepQuotient = floorDiv(step, divisor);
        stepRemainder = step - stepQuotient * divisor;
    }

    void narrowRow(int64_t* lo, int64_t* hi) const
    {
        if (kind > 0)
            *lo = std::max(*lo, (-quotient - kHalf + kSub - 1) >> kSubBits); // ceil((first − ½) / 256)
        else if (kind < 0)
            *hi = std::min(*hi, (quotient - kHalf) >> kSubBits);             // floor((last − ½) / 256)
        else if (quotient < 0)
            *hi = *lo - 1;
    }

    void nextRow()
    {
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        }
    }
};

unsigned long scan(Image& target, const Setup& s, const RasterTexture* texture)
{
    // A local copy: the target writes could otherwise alias the texture's fields.
    RasterTexture tex;
    if (texture)
        tex = *texture;
    const int64_t firstCentre = s.rowFirst * kSub + kHalf;
    EdgeWalker edges[3] = {{s.edges[0], firstCentre}, {s.edges[1], firstCentre}, {s.edges[2], firstCentre}};
    const int height = target.getHeight();
    unsigned long covered = 0;
    for (int64_t row = s.rowFirst; row <= s.rowLast; ++row) {
        int64_t lo = s.colFirst, hi = s.colLast;
        for (EdgeWalker& e : edges) {
            e.narrowRow(&lo, &hi);
            e.nextRow();
        }
        if (lo > hi)
            continue;
        covered += static_cast<unsigned long>(hi - lo + 1);
        drawSpan(target.pixelAt(0, height - 1 - static_cast<int>(row)), row, static_cast<int>(lo), static_cast<int>(hi),
                 s, texture ? &tex : nullptr);
    }
    return covered;
}

// The texel columns of an axis-aligned quad, worked out once for every row it covers.
struct ColumnTable {
    int first = 0;
    std::vector<int> nearest;                    // nearest sampling: the column
    std::vector<int> linearFirst;                // linear: the left texel of the pair and the right one's weight
    std::vector<uint16_t> linearWeight;

    void build(const TexelPlane& u, const RasterTexture& t, int colFirst, int colLast)
    {
        first = colFirst;
        const size_t count = static_cast<size_t>(colLast - colFirst + 1);
        if (t.linear) {
            linearFirst.resize(count);
            linearWeight.resize(count);
        } else {
            nearest.resize(count);
        }
        int64_t at = u.at(colFirst, 0);
        for (size_t i = 0; i < count; ++i, at += u.dx) {
            if (t.linear) {
                const LinearTap tap = pairTap(at, t.clampX0, t.clampX1, t.width);
                linearFirst[i] = tap.first;
                linearWeight[i] = tap.weight;
            } else {
                nearest[i] = clampTexel(at >> 32, t.clampX0, t.clampX1);
            }
        }
    }
};

// One span of an axis-aligned quad: the texel row is fixed, the columns come from the table.
void drawTableSpan(uint8_t* rowPixels, int64_t row, int lo, int hi, const Setup& s, const RasterTexture& t,
                   const ColumnTable& columns)
{
    const int64_t v = s.v.at(0, row);
    const uint8_t* tint = s.tinted ? s.tint : nullptr;
    const size_t at = static_cast<size_t>(lo - columns.first);
    uint8_t* target = rowPixels + 4 * static_cast<size_t>(lo);
    if (t.linear) {
        const LinearTap rows = linearTap(v, t.clampY0, t.clampY1);
        const int* columnsAt = columns.linearFirst.data() + at;
        RasterSpans::blendFiltered(target, texelAt(t, 0, rows.first), texelAt(t, 0, rows.second), columnsAt, columnsAt,
                                   columns.linearWeight.data() + at, &rows.weight, 0, hi - lo + 1, tint);
    } else {
        RasterSpans::blendFromRow(target, texelAt(t, 0, clampTexel(v >> 32, t.clampY0, t.clampY1)),
                                  columns.nearest.data() + at, hi - lo + 1, tint);
    }
}

// Both triangles of an axis-aligned quad share one texture map whose columns do not change with the row, so
// the quad is drawn row by row from one column table. Rows strictly inside it are cut only by its vertical
// sides; its first and last rows, where a corner may lie on a pixel centre, take each triangle's own span.
unsigned long scanRectangle(Image& target, const Setup& first, const Setup& second, const RasterTexture& texture)
{
    const RasterTexture tex = texture;
    const int64_t rowFirst = std::min(first.rowFirst, second.rowFirst), rowLast = std::max(first.rowLast, second.rowLast);
    const int64_t colFirst = std::min(first.colFirst, second.colFirst), colLast = std::max(first.colLast, second.colLast);
    thread_local ColumnTable columns;
    columns.build(first.u, tex, static_cast<int>(colFirst), static_cast<int>(colLast));

    int64_t insideLo = 0, insideHi = -1;
    if (rowLast - rowFirst >= 2) {
        int64_t lo1, hi1, lo2, hi2;
        const bool has1 = spanOf(first, rowFirst + 1, &lo1, &hi1), has2 = spanOf(second, rowFirst + 1, &lo2, &hi2);
        if (has1 || has2) {
            insideLo = std::min(has1 ? lo1 : lo2, has2 ? lo2 : lo1);
            insideHi = std::max(has1 ? hi1 : hi2, has2 ? hi2 : hi1);
        }
    }
    const int height = target.getHeight();
    unsigned long covered = 0;
    for (int64_t row = rowFirst; row <= rowLast; ++row) {
        uint8_t* pixels = target.pixelAt(0, height - 1 - static_cast<int>(row));
        auto draw = [&](int64_t lo, int64_t hi) {
            covered += static_cast<unsigned long>(hi - lo + 1);
            drawTableSpan(pixels, row, static_cast<int>(lo), static_cast<int>(hi), first, tex, columns);
        };
        if (row != rowFirst && row != rowLast) {
            if (insideLo <= insideHi)
                draw(insideLo, insideHi);
            continue;
        }
        int64_t lo, hi;
        if (spanOf(first, row, &lo, &hi))
            draw(lo, hi);
        if (spanOf(second, row, &lo, &hi))
            draw(lo, hi);
    }
    return covered;
}

// Whether the corners (tl, bl, tr, br) form a rectangle whose sides run along the pixel grid.
bool axisAligned(const RasterVertex* corners)
{
    auto x = [&](int i) { return toFixed(corners[i].x); };
    auto y = [&](int i) { return toFixed(corners[i].y); };
    return x(0) == x(1) && x(2) == x(3) && y(0) == y(2) && y(1) == y(3);
}

} // namespace

unsigned long Rasterizer::triangle(Image& target, const RasterClip& clip, const RasterVertex& a, const RasterVertex& b,
                                   const RasterVertex& c, const RasterTexture* texture)
{
    Setup s;
    if (!prepare(clip, a, b, c, texture, &s))
        return 0;
    return scan(target, s, texture);
}

unsigned long Rasterizer::quad(Image& target, const RasterClip& clip, const RasterVertex corners[4],
                               const RasterTexture* texture, QuadPath path)
{
    Setup first, second;
    const bool hasFirst = prepare(clip, corners[0], corners[1], corners[2], texture, &first);
    const bool hasSecond = prepare(clip, corners[1], corners[3], corners[2], texture, &second);
    if (path == QuadPath::Fastest && texture && hasFirst && hasSecond && first.flat && second.flat &&
        std::equal(first.flatColour, first.flatColour + 4, second.flatColour) && first.u == second.u &&
        first.v == second.v && first.u.dy == 0 && first.v.dx == 0 && (!texture->linear || texture->width >= 2) &&
        axisAligned(corners))
        return scanRectangle(target, first, second, *texture);
    return (hasFirst ? scan(target, first, texture) : 0) + (hasSecond ? scan(target, second, texture) : 0);
}
