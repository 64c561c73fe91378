// The same scene of sprites, tiles, a nine-patch and shapes at content scale 2 draws the same picture at
// twice the pixels.
#include "Director.h"
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "HeadlessDirector.h"
#include "Image.h"
#include "Scene.h"
#include "Sprite.h"
#include "TQDraw.h"
#include "TQPoint9Atlas.h"
#include "TQTile.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const std::vector<uint32_t> kPalette = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff, 0x808080ff, 0xffffffff};

uint32_t letter(const std::vector<std::string>& rows, int x, int y)
{
    return kPalette[static_cast<size_t>(rows[static_cast<size_t>(y)][static_cast<size_t>(x)] - 'a')];
}

// A node drawing a tile, a nine-patch and a filled rectangle, as the widgets do: art at the content scale.
struct PanelNode : SceneNode {
    TQTile tile;
    TQPoint9Atlas frame;
    void draw() override
    {
        Size pixels = getContentSizeInPixels();
        frame.setRect(Rect(0, pixels.height, pixels.width, pixels.height));
        frame.draw();
        tile.setContentSize(pixels);
        tile.draw();
        TQDraw::drawRecttangle(Rect(20, 2, 6, 3), Color4B(0, 0, 255, 255));
    }
};

// Draws the scene at a content scale and answers a copy of the frame.
Image drawScene(float contentScale)
{
    HeadlessDirector director(contentScale);
    FrameCapture capture;
    Scene* scene = director.runScene();
    TextureCache* cache = TextureCache::sharedTextureCache();

    Sprite* sprite = Sprite::create("img/letters.png");
    sprite->getTexture()->setAliasTexParameters();
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(3, 4));
    sprite->setScale(contentScale); // art drawn at the content scale, as images are
    scene->addChild(sprite);

    auto* panel = new PanelNode();
    panel->setContentSize(Size(30, 12));
    panel->setPosition(Point(10, 10));
    EXPECT_TRUE(panel->frame.initWithFile("kernal/9Atlas0.png", "kernal/9Atlas0.txt"));
    cache->textureForKey("kernal/9Atlas0.png")->setAliasTexParameters();
    panel->tile.setTexture(cache->textureForKey("img/letters.png"));
    panel->tile.setTextureRect(Rect(0, 0, 2, 3));
    panel->tile.setScale(Point(contentScale, contentScale));
    panel->tile.setPosition(Point(4 * contentScale, 2 * contentScale));
    panel->tile.setTransform(6);
    scene->addChild(panel);
    panel->release();
    director.step();
    Image copy = capture.frame();
    TextureCache::purgeSharedTextureCache();
    return copy;
}
} // namespace

TEST(ContentScaleTest, DoubleScaleDrawsTheSamePictureAtTwiceThePixels)
{
    TempResourceRoots roots;
    static const std::vector<std::string> letters = {"ab", "cd", "ef"};
    static const std::vector<std::string> frame = {"aaeebb", "aaeebb", "eeffee", "eeffee", "cceedd", "cceedd"};
    roots.writePng("img/letters.png", 2, 3, [](int x, int y) { return letter(letters, x, y); });
    roots.writePng("kernal/9Atlas0.png", 6, 6, [](int x, int y) { return letter(frame, x, y); });
    roots.writeResource("kernal/9Atlas0.txt", "left = 2\nright = 2\ntop = 2\nbottom = 2\n");

    Image single = drawScene(1);
    Image twice = drawScene(2);
    ASSERT_EQ(twice.getWidth(), 2 * single.getWidth());
    ASSERT_EQ(twice.getHeight(), 2 * single.getHeight());
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            uint32_t expected = pixelAt(single, x, y);
            drawn += expected != 0x000000ffu;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    ASSERT_EQ(pixelAt(twice, 2 * x + dx, 2 * y + dy), expected) << x << "," << y;
        }
    EXPECT_GT(drawn, 30 * 12); // the panel and the sprite are there
    EXPECT_EQ(pixelAt(single, 3, 6), kPalette[0]); // the sprite's top-left letter
}
