// Scan conversion with integer edge functions at 1/256 pixel, span by span.
#include "Rasterizer.h"

#include "Image.h"
#include "SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSubBits = 8;
constexpr int64_t kSub = 1 << kSubBits;
constexpr int64_t kHalf = kSub / 2;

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

inline unsigned mul255(unsigned a, unsigned b)
{
    unsigned t = a * b + 128;
    return (t + (t >> 8)) >> 8;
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
    bool finite() const { return std::isfinite(base) && std::isfinite(ddx) && std::isfinite(ddy); }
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

// Pixels are read and written whole, as 32-bit values in memory order R, G, B, A.
inline uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a)
{
    uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

inline void blend(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a)
{
    if (a == 0)
        return;
    if (a == 255) {
        uint32_t value = pack(r, g, b, 255);
        std::memcpy(d, &value, 4);
        return;
    }
    uint8_t under[4];
    std::memcpy(under, d, 4);
    unsigned inverse = 255 - a;
    uint32_t value;
    if (under[3] == 255) {
        value = pack(mul255(r, a) + mul255(under[0], inverse), mul255(g, a) + mul255(under[1], inverse),
                     mul255(b, a) + mul255(under[2], inverse), 255);
    } else {
        // Source over a translucent destination, colours not premultiplied.
        unsigned dw = mul255(under[3], inverse);
        unsigned outA = a + dw;
        value = pack((r * a + under[0] * dw + outA / 2) / outA, (g * a + under[1] * dw + outA / 2) / outA,
                     (b * a + under[2] * dw + outA / 2) / outA, outA);
    }
    std::memcpy(d, &value, 4);
}

// Texel coordinates in 16.16 fixed point along a span.
constexpr float kFixedLimit = 1e12f;

// The clamp keeps a span's stepping far from overflow; NaN (an infinite term met one of the other sign far
// from the plane's origin) passes through it and becomes texel 0.
inline int64_t toFixed16(float value)
{
    return saturatingCast<int64_t>(std::clamp(value * 65536.0f, -kFixedLimit, kFixedLimit));
}

inline int64_t clampTexel(int64_t value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }

inline uint32_t fetch(const RasterTexture& t, int64_t x, int64_t y)
{
    uint32_t texel;
    std::memcpy(&texel, t.pixels + (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4,
                4);
    return texel;
}

template <bool Linear>
inline void sample(const RasterTexture& t, int64_t fu, int64_t fv, unsigned out[4])
{
    if (!Linear) {
        uint32_t texel = fetch(t, clampTexel(fu >> 16, t.clampX0, t.clampX1), clampTexel(fv >> 16, t.clampY0, t.clampY1));
        const auto* p = reinterpret_cast<const uint8_t*>(&texel);
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = p[3];
        return;
    }
    int64_t su = fu - 32768, sv = fv - 32768; // texel centres lie at half coordinates
    unsigned wx = static_cast<unsigned>((su >> 8) & 0xFF), wy = static_cast<unsigned>((sv >> 8) & 0xFF);
    int64_t x0 = su >> 16, y0 = sv >> 16;
    int64_t xa = clampTexel(x0, t.clampX0, t.clampX1), xb = clampTexel(x0 + 1, t.clampX0, t.clampX1);
    int64_t ya = clampTexel(y0, t.clampY0, t.clampY1), yb = clampTexel(y0 + 1, t.clampY0, t.clampY1);
    uint32_t q00 = fetch(t, xa, ya), q10 = fetch(t, xb, ya), q01 = fetch(t, xa, yb), q11 = fetch(t, xb, yb);
    const auto* p00 = reinterpret_cast<const uint8_t*>(&q00);
    const auto* p10 = reinterpret_cast<const uint8_t*>(&q10);
    const auto* p01 = reinterpret_cast<const uint8_t*>(&q01);
    const auto* p11 = reinterpret_cast<const uint8_t*>(&q11);
    for (int i = 0; i < 4; ++i) {
        unsigned top = p00[i] * (256 - wx) + p10[i] * wx;
        unsigned bottom = p01[i] * (256 - wx) + p11[i] * wx;
        out[i] = (top * (256 - wy) + bottom * wy + 32768) >> 16;
    }
}

struct Span {
    uint8_t* row;
    int x0, x1; // pixel columns, inclusive
    float cx, cy; // centre of the first pixel
};

// One span: Textured samples the texture, Flat uses one colour, Linear filters, Modulate multiplies the
// texel by the colour (skipped for opaque white).
template <bool Textured, bool Flat, bool Linear, bool Modulate>
void fillSpan(const Span& s, const Plane* colour, const Plane& pu, const Plane& pv, const RasterTexture* t,
              const unsigned flat[4])
{
    int64_t fu = 0, fv = 0, du = 0, dv = 0;
    if (Textured) {
        fu = toFixed16(pu.at(s.cx, s.cy));
        fv = toFixed16(pv.at(s.cx, s.cy));
        du = toFixed16(pu.ddx);
        dv = toFixed16(pv.ddx);
    }
    // A local copy: the destination writes could otherwise alias the texture's fields.
    const RasterTexture tex = Textured ? *t : RasterTexture();
    float cr = 0, cg = 0, cb = 0, ca = 0;
    if (!Flat) {
        cr = colour[0].at(s.cx, s.cy);
        cg = colour[1].at(s.cx, s.cy);
        cb = colour[2].at(s.cx, s.cy);
        ca = colour[3].at(s.cx, s.cy);
    }
    uint8_t* d = s.row + static_cast<size_t>(s.x0) * 4;
    for (int x = s.x0; x <= s.x1; ++x, d += 4) {
        unsigned c[4];
        if (Flat) {
            c[0] = flat[0];
            c[1] = flat[1];
            c[2] = flat[2];
            c[3] = flat[3];
        } else {
            c[0] = clampByte(cr);
            c[1] = clampByte(cg);
            c[2] = clampByte(cb);
            c[3] = clampByte(ca);
            cr += colour[0].ddx;
            cg += colour[1].ddx;
            cb += colour[2].ddx;
            ca += colour[3].ddx;
        }
        if (Textured) {
            unsigned texel[4];
            sample<Linear>(tex, fu, fv, texel);
            fu += du;
            fv += dv;
            if (Modulate)
                blend(d, mul255(texel[0], c[0]), mul255(texel[1], c[1]), mul255(texel[2], c[2]), mul255(texel[3], c[3]));
            else
                blend(d, texel[0], texel[1], texel[2], texel[3]);
        } else {
            blend(d, c[0], c[1], c[2], c[3]);
        }
    }
}

using SpanFunction = void (*)(const Span&, const Plane*, const Plane&, const Plane&, const RasterTexture*,
                              const unsigned*);

SpanFunction spanFunction(bool textured, bool flat, bool linear, bool modulate)
{
    if (!textured)
        return flat ? fillSpan<false, true, false, true> : fillSpan<false, false, false, true>;
    if (!flat)
        return linear ? fillSpan<true, false, true, true> : fillSpan<true, false, false, true>;
    if (modulate)
        return linear ? fillSpan<true, true, true, true> : fillSpan<true, true, false, true>;
    return linear ? fillSpan<true, true, true, false> : fillSpan<true, true, false, false>;
}

bool usable(const RasterVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v) &&
           std::fabs(v.x) <= Rasterizer::coordinateLimit && std::fabs(v.y) <= Rasterizer::coordinateLimit;
}

int64_t toFixed(float value) { return static_cast<int64_t>(std::llround(static_cast<double>(value) * kSub)); }

} // namespace

unsigned long Rasterizer::triangle(Image& target, const RasterClip& clip, const RasterVertex& a, const RasterVertex& b,
                          const RasterVertex& c, const RasterTexture* texture)
{
    if (clip.empty() || !usable(a) || !usable(b) || !usable(c))
        return 0;
    int64_t ax = toFixed(a.x), ay = toFixed(a.y), bx = toFixed(b.x), by = toFixed(b.y), cx = toFixed(c.x),
            cy = toFixed(c.y);
    int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0)
        return 0;
    const RasterVertex* v1 = &b;
    const RasterVertex* v2 = &c;
    if (area < 0) { // make the vertices counter-clockwise (y upwards)
        std::swap(bx, cx);
        std::swap(by, cy);
        std::swap(v1, v2);
    }
    Edge edges[3] = {makeEdge(ax, ay, bx, by), makeEdge(bx, by, cx, cy), makeEdge(cx, cy, ax, ay)};

    int64_t minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
    int64_t minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
    int64_t rowFirst = std::max<int64_t>(clip.y0, floorDiv(minY - kHalf, kSub));
    int64_t rowLast = std::min<int64_t>(clip.y1 - 1, ceilDiv(maxY - kHalf, kSub));
    int64_t colFirst = std::max<int64_t>(clip.x0, floorDiv(minX - kHalf, kSub));
    int64_t colLast = std::min<int64_t>(clip.x1 - 1, ceilDiv(maxX - kHalf, kSub));
    if (rowFirst > rowLast || colFirst > colLast)
        return 0;

    float inverseArea = 1.0f / ((v1->x - a.x) * (v2->y - a.y) - (v1->y - a.y) * (v2->x - a.x));
    if (!std::isfinite(inverseArea))
        return 0;
    Plane pu = makePlane(a, *v1, *v2, &RasterVertex::u, inverseArea);
    Plane pv = makePlane(a, *v1, *v2, &RasterVertex::v, inverseArea);
    // Texture coordinates so far apart that their gradient overflows map no texel: skipped like unusable
    // coordinates.
    if (texture && !(pu.finite() && pv.finite()))
        return 0;
    bool flat = a.r == v1->r && a.r == v2->r && a.g == v1->g && a.g == v2->g && a.b == v1->b && a.b == v2->b &&
                a.a == v1->a && a.a == v2->a;
    Plane colour[4];
    unsigned flatColour[4] = {clampByte(a.r), clampByte(a.g), clampByte(a.b), clampByte(a.a)};
    if (!flat) {
        colour[0] = makePlane(a, *v1, *v2, &RasterVertex::r, inverseArea);
        colour[1] = makePlane(a, *v1, *v2, &RasterVertex::g, inverseArea);
        colour[2] = makePlane(a, *v1, *v2, &RasterVertex::b, inverseArea);
        colour[3] = makePlane(a, *v1, *v2, &RasterVertex::a, inverseArea);
    } else if (flatColour[3] == 0) {
        return 0;
    }

    bool opaqueWhite = flat && flatColour[0] == 255 && flatColour[1] == 255 && flatColour[2] == 255 && flatColour[3] == 255;
    SpanFunction fill = spanFunction(texture != nullptr, flat, texture && texture->linear, !opaqueWhite);
    int height = target.getHeight();
    unsigned long covered = 0;
    for (int64_t row = rowFirst; row <= rowLast; ++row) {
        int64_t py = row * kSub + kHalf;
        int64_t lo = colFirst, hi = colLast;
        for (const Edge& e : edges)
            narrow(e, py, &lo, &hi);
        if (lo > hi)
            continue;
        covered += static_cast<unsigned long>(hi - lo + 1);
        Span span{target.pixelAt(0, height - 1 - static_cast<int>(row)), static_cast<int>(lo), static_cast<int>(hi),
                  static_cast<float>(lo) + 0.5f, static_cast<float>(row) + 0.5f};
        fill(span, colour, pu, pv, texture, flatColour);
    }
    return covered;
}
