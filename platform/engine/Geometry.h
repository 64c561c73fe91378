// The engine's geometry values in floats: Point, Size, Rect, and their text forms.
#pragma once

#include <string>

struct Point {
    float x = 0;
    float y = 0;
    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float f) const { return {x * f, y * f}; }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float distance(const Point& o) const;
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float f) const { return {width * f, height * f}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }

    // Edges count as inside.
    bool containsPoint(const Point& p) const;
    // Rectangles that only share an edge intersect.
    bool intersectsRect(const Rect& other) const;
    // The overlap, or a zero rectangle when there is none.
    Rect intersection(const Rect& other) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}"; text they cannot read gives zero values.
Point PointFromString(const std::string& text);
Size SizeFromString(const std::string& text);
Rect RectFromString(const std::string& text);
