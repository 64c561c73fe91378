// Geometry tests and the text forms of points, sizes and rectangles.
#include "Geometry.h"

#include <charconv>
#include <cmath>
#include <string_view>

// Rectangle tests work on closed ranges, so edges belong to the rectangle. The text parsers drive
// a Reader whose steps are chained with &&: each step moves the cursor on success, and the first
// failure stops the chain. A value is returned only when the whole text was consumed.
float Point::distance(const Point& o) const { return std::hypot(x - o.x, y - o.y); }

bool Rect::containsPoint(const Point& p) const
{
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const
{
    // Two rectangles are apart only when one ends strictly before the other begins on some axis.
    // Spans 0 to 10 and 10 to 20 meet, because 10 < 10 is false.
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
             other.getMaxY() < getMinY());
}

Rect Rect::intersection(const Rect& other) const
{
    // The overlap runs from the larger of the low edges to the smaller of the high ones: spans 0
    // to 10 and 6 to 20 give left 6, right 10 and width 4.
    float left = std::fmax(getMinX(), other.getMinX());
    float right = std::fmin(getMaxX(), other.getMaxX());
    float bottom = std::fmax(getMinY(), other.getMinY());
    float top = std::fmin(getMaxY(), other.getMaxY());
    // A shared edge passes this test and gives a rectangle of zero width or height at that edge,
    // not at the origin.
    if (right < left || top < bottom)
        return Rect();
    return Rect(left, bottom, right - left, top - bottom);
}

namespace {

// A tiny cursor over the text forms; every step answers false at the first unexpected byte.
struct Reader {
    std::string_view text;
    size_t at = 0;

    void skipSpaces()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
    }
    bool expect(char c)
    {
        // Blanks are allowed before each token, so "{ 1 , 2 }" reads like "{1,2}".
        skipSpaces();
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    }
    bool number(float* out)
    {
        skipSpaces();
        const char* begin = text.data() + at;
        const char* end = text.data() + text.size();
        // std::from_chars does not accept a leading plus sign, so it is stepped over first.
        if (begin < end && *begin == '+')
            ++begin;
        auto result = std::from_chars(begin, end, *out);
        // std::from_chars also reads "inf" and "nan", which are turned down here.
        if (result.ec != std::errc() || !std::isfinite(*out))
            return false;
        at = static_cast<size_t>(result.ptr - text.data());
        return true;
    }
    bool pair(float* a, float* b) { return expect('{') && number(a) && expect(',') && number(b) && expect('}'); }
    bool atEnd()
    {
        skipSpaces();
        return at == text.size();
    }
};

} // namespace

Point PointFromString(const std::string& text)
{
    Reader reader{text};
    Point p;
    // A failed read may already have stored a part: "{3,x}" sets p.x to 3 before it stops. The
    // failure path therefore returns a fresh Point instead of p.
    if (reader.pair(&p.x, &p.y) && reader.atEnd())
        return p;
    return Point();
}

Size SizeFromString(const std::string& text)
{
    Reader reader{text};
    Size s;
    if (reader.pair(&s.width, &s.height) && reader.atEnd())
        return s;
    return Size();
}

Rect RectFromString(const std::string& text)
{
    Reader reader{text};
    Rect r;
    if (reader.expect('{') && reader.pair(&r.origin.x, &r.origin.y) && reader.expect(',') &&
        reader.pair(&r.size.width, &r.size.height) && reader.expect('}') && reader.atEnd())
        return r;
    return Rect();
}
