// A 2D affine transform value (a, b, c, d, tx, ty): x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#pragma once

#include "Geometry.h"

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float pa, float pb, float pc, float pd, float ptx, float pty)
        : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty)
    {
    }
    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by the angle in radians (y up).
    static AffineTransform rotation(float radians);

    // The transform that applies this one first and then `then`.
    AffineTransform multiply(const AffineTransform& then) const;
    // The inverse; a singular transform (zero determinant) has none and gives the identity.
    AffineTransform invert() const;
    bool isInvertible() const { return a * d - b * c != 0; }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    bool operator!=(const AffineTransform& o) const { return !(*this == o); }
};
