// The page hint on drawn frames: where its dots stand in a row and in a column, the current dot centred on its
// place, the rebuild only when the bound box's page count or index changes, and its missing pictures.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "ScrollBoxArt.h"
#include "TQPageHint.h"
#include "TQPageScrollBox.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// One drawn dot: its picture and its bottom-left corner in world pixels.
struct Dot {
    Dot(bool current, const Point& at, const Texture* texture = nullptr) : current(current), at(at), texture(texture)
    {
    }
    bool current;
    Point at;
    const Texture* texture;
    bool operator==(const Dot& other) const { return current == other.current && at == other.at; }
};

std::ostream& operator<<(std::ostream& out, const Dot& dot)
{
    return out << (dot.current ? "current" : "other") << " at (" << dot.at.x << ", " << dot.at.y << ")";
}

struct TQPageHintTest : ::testing::Test {
    void SetUp() override
    {
        writeScrollBoxArt(roots);
        scene = director.runScene();
        box = TQPageScrollBox::boxWithWidthHeight(320, 100);
        scene->addChild(box);
        for (int page = 0; page < 3; ++page) {
            TQNode* node = TQNode::node();
            node->setContentSize(Size(320, 100));
            node->setPosition(Point(320.0f * page, 0));
            box->addChild(node);
        }
        box->setContentSize(Size(960, 100));
        director.step(20);
    }

    // A hint of the size at world (200, 200), bound to the box and drawn.
    TQPageHint* addHint(EnumPageHintType type, const Size& size)
    {
        TQPageHint* hint = TQPageHint::hintWithType(type);
        hint->setContentSize(size);
        hint->setPosition(Point(200, 200));
        hint->setBoundPageScrollBox(box);
        scene->addChild(hint);
        director.step();
        return hint;
    }

    std::vector<Dot> dots() const
    {
        std::vector<Dot> found;
        for (const DrawCommand& command : capture.recorder().commands()) {
            const bool current = command.textureSource.find("page-current.png") != std::string::npos;
            if (current || command.textureSource.find("page-other.png") != std::string::npos)
                found.emplace_back(current, command.points[1], command.texture);
        }
        return found;
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    FrameCapture capture;
    Scene* scene = nullptr;
    TQPageScrollBox* box = nullptr;
};

TEST_F(TQPageHintTest, ARowOfDotsOneDotApartIsCentredAndTheLargerCurrentDotCentredOnItsPlace)
{
    addHint(EnumPgaeHintTypeHorizontal, Size(100, 20));
    // (100 - 10 * 5) / 2 = 25, then every 20; the 14x14 current dot 2 down and left of its place.
    EXPECT_EQ((std::vector<Dot>{{true, Point(223, 203)}, {false, Point(245, 205)}, {false, Point(265, 205)}}),
              dots());
    box->setOffset(Point(640, 0), false);
    director.step();
    EXPECT_EQ((std::vector<Dot>{{false, Point(225, 205)}, {false, Point(245, 205)}, {true, Point(263, 203)}}),
              dots());
}

TEST_F(TQPageHintTest, AColumnOfDotsFallsFromTheTop)
{
    addHint(EnumPageHintTypeVertical, Size(20, 100));
    EXPECT_EQ((std::vector<Dot>{{true, Point(203, 273)}, {false, Point(205, 255)}, {false, Point(205, 235)}}),
              dots());
}

TEST_F(TQPageHintTest, TheDotsAreRebuiltOnlyWhenThePageCountOrIndexChanges)
{
    addHint(EnumPgaeHintTypeHorizontal, Size(100, 20));
    std::vector<Dot> first = dots();
    ASSERT_EQ(3u, first.size());
    // Out of the cache, a rebuild would read the pictures again into new textures; the test keeps the old
    // ones alive so that no new one can take an old one's address.
    std::vector<Texture*> kept;
    for (const Dot& dot : first) {
        kept.push_back(const_cast<Texture*>(dot.texture));
        kept.back()->retain();
    }
    TextureCache::sharedTextureCache()->removeAllTextures();
    director.step(3);
    std::vector<Dot> same = dots();
    ASSERT_EQ(3u, same.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first[i].texture, same[i].texture);

    box->setOffset(Point(320, 0), false);
    director.step();
    std::vector<Dot> moved = dots();
    ASSERT_EQ(3u, moved.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(first[i].texture, moved[i].texture);

    // A new page rebuilds too.
    TQNode* page = TQNode::node();
    box->addChild(page);
    director.step();
    EXPECT_EQ(4u, dots().size());
    for (Texture* texture : kept)
        texture->release();
}

TEST_F(TQPageHintTest, WithoutABoundBoxOrPagesNoDotIsDrawnAndTheBoxIsHeldWhileBound)
{
    TQPageHint* hint = TQPageHint::hintWithType(EnumPgaeHintTypeHorizontal);
    EXPECT_EQ(EnumPgaeHintTypeHorizontal, hint->getType());
    EXPECT_TRUE(hint->isKindOfClass(&TQPageHint::classTQPageHint));
    scene->addChild(hint);
    director.step(2);
    EXPECT_TRUE(dots().empty());

    const unsigned int held = box->retainCount();
    hint->setBoundPageScrollBox(box);
    EXPECT_EQ(box, hint->getBoundPageScrollBox());
    EXPECT_EQ(held + 1, box->retainCount());
    hint->setBoundPageScrollBox(nullptr);
    EXPECT_EQ(held, box->retainCount());

    hint->setBoundPageScrollBox(box);
    director.step();
    EXPECT_EQ(3u, dots().size());
    box->removeAllChildrenWithCleanup(true);
    director.step();
    EXPECT_TRUE(dots().empty());
}

TEST(TQPageHintPictures, AHintNeedsBothDotPictures)
{
    TempResourceRoots roots;
    HeadlessDirector director;
    roots.writePng("kernal/page-other.png", 10, 10, [](int, int) { return kOtherDotColor; });
    EXPECT_EQ(nullptr, TQPageHint::hintWithType(EnumPgaeHintTypeHorizontal));
    roots.writePng("kernal/page-current.png", 14, 14, [](int, int) { return kCurrentDotColor; });
    EXPECT_NE(nullptr, TQPageHint::hintWithType(EnumPgaeHintTypeHorizontal));
}

} // namespace
