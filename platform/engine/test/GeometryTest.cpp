// Geometry values and their text forms.
#include "Geometry.h"

#include <gtest/gtest.h>

// Checks that a rectangle includes its edges, so (10, 5) is inside and two rectangles that meet in
// one corner intersect. An overlap is cut to the shared part: x from 5 to 10 and y from 2 to 5
// give a size of 5 by 3, and no overlap gives the default Rect.
TEST(Geometry, ContainsPointIncludesEdgesAndIntersectionsShareEdges)
{
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.containsPoint(Point(0, 0)));
    EXPECT_TRUE(r.containsPoint(Point(10, 5)));
    EXPECT_FALSE(r.containsPoint(Point(10.01f, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(10, 5, 1, 1)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 1, 1)));
    EXPECT_EQ(r.intersection(Rect(5, 2, 10, 10)), Rect(5, 2, 5, 3));
    EXPECT_EQ(r.intersection(Rect(20, 20, 1, 1)), Rect());
}

TEST(Geometry, TextForms)
{
    struct Case {
        const char* text;
        Rect rect;
    };
    // Spaces and exponents are accepted, so 3e1 reads as 30. Any fault in the text gives the
    // default value as a whole, never a half-filled one.
    const Case rects[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"{ { -1.5 , 2 } , { 3e1 , 4 } }", Rect(-1.5f, 2, 30, 4)},
        {"{{1,2},{3}}", Rect()},
        {"{{1,2},{3,4}", Rect()},
        {"{{1,2},{3,4}}x", Rect()},
        {"", Rect()},
        {"{{nan,2},{3,4}}", Rect()},
    };
    for (const auto& c : rects)
        EXPECT_EQ(RectFromString(c.text), c.rect) << c.text;

    EXPECT_EQ(PointFromString("{12,-3}"), Point(12, -3));
    EXPECT_EQ(PointFromString("{12;-3}"), Point());
    EXPECT_EQ(PointFromString("12,3"), Point());
    EXPECT_EQ(SizeFromString("{64,32}"), Size(64, 32));
    EXPECT_EQ(SizeFromString("{64,abc}"), Size());
}
