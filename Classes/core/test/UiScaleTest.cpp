// The UI scale and font sizes at several window sizes; each case runs in its own process, since the
// scale is kept from its first computation.
#include "Global.h"

#include "Director.h"
#include "GLView.h"
#include "HeadlessDirector.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
struct WindowCase {
    float width;  // points
    float height; // points
    float contentScale;
    float scale;
    int designSize;
    int fontSize;
};

void PrintTo(const WindowCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << "@" << c.contentScale;
}

class UiScaleTest : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override
    {
        const WindowCase& c = GetParam();
        m_director.view()->setFrameSize(c.width * c.contentScale, c.height * c.contentScale);
    }
    HeadlessDirector m_director {GetParam().contentScale};
};
} // namespace

TEST_P(UiScaleTest, TakesTheSmallerTermAndTruncatesFontSizes)
{
    const WindowCase& c = GetParam();
    Point s = uiScale();
    EXPECT_NEAR(s.x, c.scale, 1e-5);
    EXPECT_EQ(s.x, s.y);
    EXPECT_EQ(Global::scale(), s);
    EXPECT_EQ(Global::engineScale(), c.contentScale);
    EXPECT_EQ(Global::fontSizeMake(c.designSize), c.fontSize);
}

// 667x375 and 1334x750 give equal terms (a tie keeps a); 960x640 and 1280x720 take the width term a,
// 2000x750 the height term b.
INSTANTIATE_TEST_SUITE_P(Windows, UiScaleTest,
    ::testing::Values(WindowCase {667, 375, 1, 1.0f, 14, 14},
                      WindowCase {667, 375, 2, 1.0f, 14, 28},
                      WindowCase {1334, 750, 1, 2.0f, 13, 26},
                      WindowCase {960, 640, 2, 1.43928f, 14, 40},
                      WindowCase {960, 640, 1, 1.43928f, 10, 14},
                      WindowCase {1280, 720, 1, 1.91904f, 12, 23},
                      WindowCase {2000, 750, 1, 2.0f, 13, 26}));

TEST(UiScaleExactTest, TheTestWindowScalesByExactlyOne)
{
    HeadlessDirector director(2);
    EXPECT_EQ(uiScale(), Point(1, 1));
}

TEST(UiScaleExactTest, ALaterWindowSizeIsNotSeen)
{
    HeadlessDirector director;
    EXPECT_EQ(uiScale(), Point(1, 1));
    director.view()->setFrameSize(1334, 750);
    EXPECT_EQ(uiScale(), Point(1, 1));
}

TEST(UiScaleExactTest, NoWindowYetIsNotKept)
{
    GLView::sharedOpenGLView()->setFrameSize(0, 0);
    Director::sharedDirector()->setOpenGLView(GLView::sharedOpenGLView());
    EXPECT_EQ(uiScale(), Point(0, 0));
    HeadlessDirector director;
    EXPECT_EQ(uiScale(), Point(1, 1));
}

TEST(UiScaleExactTest, FontSizesBeyondTheIntRangeSaturate)
{
    HeadlessDirector director(2);
    EXPECT_EQ(Global::fontSizeMake(INT_MAX), INT_MAX);
    EXPECT_EQ(Global::fontSizeMake(INT_MIN), INT_MIN);
    EXPECT_EQ(Global::fontSizeMake(-7), -14);
    EXPECT_EQ(Global::fontSizeMake(0), 0);
}
