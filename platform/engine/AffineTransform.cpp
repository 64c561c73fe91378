// Composition, inversion and application of 2D affine transforms.
#include "AffineTransform.h"

#include <algorithm>
#include <cmath>

// Builds, chains, inverts and applies transforms, returning new values and leaving the operands
// unchanged.
AffineTransform AffineTransform::rotation(float radians)
{
    float s = std::sin(radians);
    float co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

AffineTransform AffineTransform::multiply(const AffineTransform& then) const
{
    const AffineTransform& t = then;
    // Order matters: a translation by 3 followed by a scaling by 2 gives tx = 6, the reverse gives
    // 3.
    return {a * t.a + b * t.c,         a * t.b + b * t.d,         c * t.a + d * t.c,
            c * t.b + d * t.d,         tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::invert() const
{
    // Scaling by 2 and 4 has determinant 8, so the inverse gets a = 4/8 and d = 2/8.
    float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det))
        return identity();
    float inv = 1 / det;
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

Rect AffineTransform::apply(const Rect& r) const
{
    // Rotation can make any corner the extreme one: a quarter turn takes a 2 by 1 rectangle at the
    // origin to x -1..0, y 0..2.
    Point corners[4] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                        apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
