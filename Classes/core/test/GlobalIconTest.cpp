// Icon strips: the frame rectangle an id's digits give, the icon's file name and the images cut from it.
#include "Global.h"

#include "GLView.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "TQImage.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <string>

using TQEngine::TQImage;

namespace {

struct GlobalIcon : PoolDrainingTest {
    std::string writeIcon(const std::string& name, int width = 144, int height = 24) const
    {
        return roots.writePng("icon/" + name + ".png", width, height, [](int, int) { return 0xff0000ffu; });
    }

    TempResourceRoots roots;
    HeadlessDirector director;
};

TEST_F(GlobalIcon, TheIdsDigitsGiveTheFrameInDisplayUnits)
{
    ASSERT_EQ(uiScale(), Point(1, 1));
    struct Case {
        unsigned int id;
        int index;
        Rect rect;
    };
    const Case cases[] = {
        // Width 30 and height 20 design units; 750 / 640 display units each.
        {302001, 2, Rect(70.3125f, 0, 35.15625f, 23.4375f)},
        {302001, 0, Rect(0, 0, 35.15625f, 23.4375f)},
        // Only the two digits above the ten-thousands and the two above the hundreds count.
        {123456789, 1, Rect(52.734375f, 0, 52.734375f, 78.515625f)},
        {99, 5, Rect(0, 0, 0, 0)},
        // A negative index lies left of the strip instead of wrapping to a huge offset.
        {302001, -1, Rect(-35.15625f, 0, 35.15625f, 23.4375f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " frame " + std::to_string(c.index));
        Rect rect = Global::getRectByIcon(c.id, c.index);
        EXPECT_FLOAT_EQ(rect.origin.x, c.rect.origin.x);
        EXPECT_FLOAT_EQ(rect.origin.y, c.rect.origin.y);
        EXPECT_FLOAT_EQ(rect.size.width, c.rect.size.width);
        EXPECT_FLOAT_EQ(rect.size.height, c.rect.size.height);
    }
}

TEST_F(GlobalIcon, TheRectangleFollowsTheLayoutScale)
{
    // A window of twice the design size before the scale is first computed (each case runs in its own process).
    director.view()->setFrameSize(1334, 750);
    ASSERT_EQ(uiScale(), Point(2, 2));
    EXPECT_EQ(Global::getRectByIcon(302001, 2), Rect(140.625f, 0, 70.3125f, 46.875f));
}

TEST_F(GlobalIcon, AnIconIsFoundByItsIdUpToNineDigits)
{
    const std::string nine = writeIcon("123456789");
    writeIcon("302001");
    EXPECT_EQ(std::string(Global::getImgPathByIcon(123456789)), nine);
    ASSERT_NE(Global::getImgPathByIcon(302001), nullptr);

    // Ten digits do not fit the name: neither the whole name nor the cut one resolves, and an id above the
    // int range names no negative icon.
    writeIcon("1000000000");
    roots.writeResource("icon/1000000000.pn", "x");
    writeIcon("-1");
    for (unsigned int id : {1000000000u, 4294967295u, 302002u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Global::getImgPathByIcon(id), nullptr);
        EXPECT_EQ(Global::getImageByIcon(id), nullptr);
        EXPECT_EQ(Global::getImageByIcon(id, 0), nullptr);
    }
}

TEST_F(GlobalIcon, TheImagesShowTheFrameOrTheWholeStrip)
{
    writeIcon("302001", 144, 24);
    TQImage* frame = Global::getImageByIcon(302001, 2);
    ASSERT_NE(frame, nullptr);
    // At content scale 1 a texel is drawn at the art scale of 0.5, so the frame spans twice its display units.
    const Rect& texels = frame->getSourceRect();
    EXPECT_FLOAT_EQ(texels.origin.x, 140.625f);
    EXPECT_FLOAT_EQ(texels.size.width, 70.3125f);
    EXPECT_FLOAT_EQ(texels.size.height, 46.875f);

    TQImage* whole = Global::getImageByIcon(302001);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getSourceRect(), Rect(0, 0, 144, 24));
}

} // namespace
