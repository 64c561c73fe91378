// The image: the scales of its pictures, sheet frames through the background loader (rotation, flips, stale and
// repeated arrivals), raw data, bad input, and what it draws.
#include "DrawRecorder.h"
#include "FrameProbe.h"
#include "PictureFixture.h"
#include "TQImage.h"
#include "TQTile.h"
#include "Texture.h"

#include <functional>

using namespace TQEngine;

namespace {

// Puts x in the red byte and y in the green one with 0x80 set, blue 0 and alpha full: (3, 5) gives
// 0x038500ff. Texels stay distinct while x is below 256 and y below 128, which the largest picture
// here, 200 by 100, keeps to.
uint32_t gradient(int x, int y) { return uint32_t(x) << 24 | uint32_t(y) << 16 | 0x8000ffu; }

struct TQImageTest : PictureFixture {
    // An image on the scene at (20, 20) points.
    TQImage* placed(TQImage* image)
    {
        image->setPosition(20, 20);
        scene->addChild(image);
        return image;
    }
    TQImage* sheetImage(const char* sheet, const char* frame)
    {
        TQImage* image = TQImage::imageWithFile(sheet, frame);
        // The check is not fatal, as the function returns a value. The null test after it keeps a
        // failed image from being positioned and added.
        EXPECT_NE(image, nullptr) << sheet << " " << frame;
        return image ? placed(image) : nullptr;
    }
    // Runs a frame first, so changes made just before the call are in what is read. The
    // coordinates are pixels of the frame, not points, and each pixel becomes one palette letter.
    std::vector<std::string> rowsAt(int x, int y, int width, int height)
    {
        director.step();
        return frameRows(x, y, width, height, sheetPalette());
    }
};

} // namespace

// The art scale s is 0.5 at content scale 1 and 1 at content scale 2 (uiScale is 1 in both).
struct TQImageScaleTest : PictureFixture, ::testing::WithParamInterface<float> {
    // The content scale must reach the fixture's constructor, because the director and the scales
    // are set up before the test body runs.
    TQImageScaleTest() : PictureFixture(GetParam()) {}
};

TEST_P(TQImageScaleTest, TexturePixelsAndContentSizeOfEachPicture)
{
    // Picks the column of the expected values: 0 for content scale 1 and 1 for content scale 2.
    const int at = GetParam() == 1 ? 0 : 1;
    roots.writePng("img/pic.png", 200, 100, gradient);
    struct Case {
        const char* name;
        std::function<TQImage*()> make;
        Rect texels[2];
        Size content[2];
    };
    // The content size is texels times s divided by the content scale. The file's 200 texels give
    // 200 * 0.5 / 1 = 100 points and 200 * 1 / 2 = 100 points. A rectangle in picture points grows
    // in texels instead: 100 wide is 100 texels, then 200, so the node is 50 points wide, then
    // 100.
    const Case cases[] = {
        {"file alone", [] { return TQImage::imageWithFile("img/pic.png"); },
         {Rect(0, 0, 200, 100), Rect(0, 0, 200, 100)}, {Size(100, 50), Size(100, 50)}},
        {"rectangle in display units", [] { return TQImage::imageWithFile("img/pic.png", Rect(0, 0, 100, 50)); },
         {Rect(0, 0, 200, 100), Rect(0, 0, 200, 100)}, {Size(100, 50), Size(100, 50)}},
        {"rectangle in picture points",
         [] {
             // setImage answers with a bool where the case needs an image, so failure is turned
             // into null and caught by the same check as for the factories.
             TQImage* image = TQImage::image();
             return image->setImage("img/pic.png", Rect(10, 20, 100, 50), true) ? image : nullptr;
         },
         {Rect(10, 20, 100, 50), Rect(20, 40, 200, 100)}, {Size(50, 25), Size(100, 50)}},
        {"trimmed sheet frame", [] { return TQImage::imageWithFile("format2", "trim"); },
         {Rect(0, 4, 4, 2), Rect(0, 4, 4, 2)}, {Size(4, 2), Size(4, 2)}},
    };
    const float s = GetParam() * 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQImage* image = c.make();
        ASSERT_NE(image, nullptr);
        scene->addChild(image);
        // The sheet frame needs this wait for its tile. The file cases go through it as well and
        // must come out unchanged.
        arrive();
        ASSERT_NE(image->getTile(), nullptr);
        const TQTile* tile = image->getTile();
        EXPECT_EQ(tile->getTextureRect().origin.x, c.texels[at].origin.x);
        EXPECT_EQ(tile->getTextureRect().origin.y, c.texels[at].origin.y);
        EXPECT_EQ(tile->getTextureRect().size.width, c.texels[at].size.width);
        EXPECT_EQ(tile->getTextureRect().size.height, c.texels[at].size.height);
        EXPECT_EQ(image->getContentSize().width, c.content[at].width);
        EXPECT_EQ(image->getContentSize().height, c.content[at].height);
        EXPECT_EQ(tile->getScale().x, s);
        // The tile's box is the node in pixels, and what it draws fills it (the frame: its trimmed part).
        EXPECT_EQ(tile->getContentSize().height, image->getContentSizeInPixels().height);
        EXPECT_EQ(image->getAnchorPoint().x, 0);
    }
    // The trimmed frame's picture lies at its place in the untrimmed source, at the art scale.
    TQImage* trimmed = TQImage::imageWithFile("format2", "trim");
    scene->addChild(trimmed);
    arrive();
    // The frame's picture begins 2 texels across and 1 up from the corner of its source. At
    // content scale 1 that makes 1 and 0.5 pixels, at content scale 2 it makes 2 and 1.
    EXPECT_EQ(trimmed->getTile()->getPosition().x, 2 * s);
    EXPECT_EQ(trimmed->getTile()->getPosition().y, 1 * s);
}

INSTANTIATE_TEST_SUITE_P(ContentScales, TQImageScaleTest, ::testing::Values(1.0f, 2.0f));

TEST_F(TQImageTest, RotatedFrameOfFormat2TakesCode6AndTheFlipsOnTopOfIt)
{
    TQImage* image = sheetImage("format2", "turned");
    EXPECT_EQ(image->getTile(), nullptr); // shown once the picture arrives
    // The code belongs to the tile, so it reads 0 until there is one, even though the frame is
    // stored turned.
    EXPECT_EQ(image->getTransform(), 0u);
    arrive();
    EXPECT_TRUE(image->isRotated());
    EXPECT_EQ(image->getTransform(), 6u);
    // A turned frame stays within codes 4 to 7: 6 without flips, 4 with x, 5 with both, 7 with y
    // alone. Clearing x at the end, with y still on, shows that the code is worked out from both
    // flags and not from the last call.
    image->setFlipX(true);
    EXPECT_EQ(image->getTransform(), 4u);
    image->setFlipY(true);
    EXPECT_EQ(image->getTransform(), 5u);
    image->setFlipX(false);
    EXPECT_EQ(image->getTransform(), 7u);
}

// Both frames show the same picture, one stored upright and one turned, so each pair of cases
// expects the same rows. A flip applied before the turn instead of after it would exchange the two
// directions for the turned frame.
TEST_F(TQImageTest, FramesDrawUprightWithTheirFlips)
{
    // At content scale 2 a texel is a pixel; the image at (20, 20) points starts at pixel (40, 40).
    struct Case {
        const char* frame;
        bool flipX, flipY;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"up", false, false, {"abcd", "efgh"}},     {"turned", false, false, {"abcd", "efgh"}},
        {"up", true, false, {"dcba", "hgfe"}},      {"turned", true, false, {"dcba", "hgfe"}},
        {"up", false, true, {"efgh", "abcd"}},      {"turned", false, true, {"efgh", "abcd"}},
        {"up", true, true, {"hgfe", "dcba"}},       {"turned", true, true, {"hgfe", "dcba"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.flipX ? " x" : "") + (c.flipY ? " y" : ""));
        TQImage* image = sheetImage("format2", c.frame);
        // The flips are set before the picture arrives, when there is no tile to take them. They
        // have to be kept in the image and applied once the tile is made.
        image->setFlipX(c.flipX);
        image->setFlipY(c.flipY);
        arrive();
        EXPECT_EQ(rowsAt(40, 40, 4, 2), c.rows);
        EXPECT_EQ(framePixel(44, 40), 0x000000ffu); // nothing drawn past it: the frame's black
        // Every case draws at the same place, so the image must go before the next one is read.
        image->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQImageTest, Formats0And1NeverReadRotated)
{
    // The sheets of both older formats are asked for a frame of the same name that format 2 reads
    // as rotated. Here it must come out unrotated, with code 0.
    for (const char* sheet : {"format0", "format1"}) {
        SCOPED_TRACE(sheet);
        TQImage* image = sheetImage(sheet, "turned");
        arrive();
        EXPECT_FALSE(image->isRotated());
        EXPECT_EQ(image->getTransform(), 0u);
        // Its texels are taken as they lie, upright: the stored quarter turn shows.
        EXPECT_EQ(image->getSourceRect().size.width, 4);
    }
}

TEST_F(TQImageTest, FailedSheetRequestsLeaveTheImageEmpty)
{
    // A copy of a good sheet under a name that has no picture: the frame is found, and the request
    // fails later, at the picture. The other two fail earlier, one with an empty frame list and
    // one with its XML cut short.
    roots.writeResource("common/ui/plist/nopicture.plist", readWholeFile(std::string(QEL_SOURCE_DIR) +
                                                                         "/lib_ui/src/test/data/format2.plist"));
    roots.writeResource("common/ui/plist/bare.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    roots.writeResource("common/ui/plist/broken.plist", "<plist><dict><key>frames</key>");
    struct Case {
        const char* sheet;
        const char* frame;
    };
    const Case cases[] = {
        {"format2", "up.png"},   // the frame is named without its extension
        {"format2", "missing"},  {"absent", "up"},       {"bare", "up"},     {"broken", "up"},
        {"nopicture", "up"},     {nullptr, "up"},        {"format2", nullptr}, {"../plist/format2", "up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet ? c.sheet : "(null)") + " " + (c.frame ? c.frame : "(null)"));
        EXPECT_EQ(TQImage::imageWithFile(c.sheet, c.frame), nullptr);
        TQImage* image = placed(TQImage::image());
        // A good request is left waiting on purpose. The failing one must cancel it, or the wait
        // below would bring in "up" and give the image a tile.
        ASSERT_TRUE(image->setImage("format2", "up"));
        EXPECT_FALSE(image->setImage(c.sheet, c.frame));
        arrive();
        EXPECT_EQ(image->getTile(), nullptr);
        // Failed and replaced requests must not stay counted in the loader, which all tests of the
        // process share.
        EXPECT_EQ(TQAsyncLoader::shared()->outstanding(), 0u);
    }
    // What the frame entry held before the picture was found missing stays read.
    TQImage* image = placed(TQImage::image());
    EXPECT_FALSE(image->setImage("nopicture", "trim"));
    // The size and offset come from the frame entry, which was read before the picture was looked
    // for. The call reports failure without putting them back.
    EXPECT_EQ(image->getContentSize().width, 4);
    EXPECT_EQ(image->getSourceOffset().x, 2);
}

TEST_F(TQImageTest, ARotatedFrameIsTurnedOnceWhateverTheRequestsAndArrivals)
{
    TQImage* image = sheetImage("format2", "turned");
    // Asking again before the first picture has arrived leaves two requests for one frame, so two
    // arrivals will reach the image. The count of 2 makes sure that the test really sets up this
    // case.
    ASSERT_TRUE(image->setImage("format2", "turned"));
    ASSERT_EQ(TQAsyncLoader::shared()->waitingRequests().size(), 2u);
    arrive(); // both arrive in one tick
    // The frame is 4 by 2 upright and lies in the sheet as 2 by 4. Turning exchanges width and
    // height, so a second turn would give 4 by 2 again and read the wrong texels.
    const Rect once(8, 0, 2, 4);
    // Used after the double arrival and again after a later one. The fatal check leaves the lambda
    // alone, before the missing tile could be used.
    auto expectTurnedOnce = [&] {
        EXPECT_EQ(image->getSourceRect().origin.x, once.origin.x);
        EXPECT_EQ(image->getSourceRect().size.width, once.size.width);
        EXPECT_EQ(image->getSourceRect().size.height, once.size.height);
        ASSERT_NE(image->getTile(), nullptr);
        EXPECT_EQ(image->getTile()->getTextureRect().size.width, once.size.width);
        EXPECT_EQ(rowsAt(40, 40, 4, 2), (std::vector<std::string>{"abcd", "efgh"}));
    };
    expectTurnedOnce();
    // A later request of the same frame, arriving in its own tick.
    ASSERT_TRUE(image->setImage("format2", "turned"));
    arrive();
    expectTurnedOnce();
}

TEST_F(TQImageTest, AnArrivalForAPictureReplacedSinceIsIgnored)
{
    roots.writePng("img/pic.png", 8, 6, gradient);
    TQImage* image = sheetImage("format2", "turned");
    // The file picture replaces the frame while the sheet's request is still under way. If the
    // late arrival were accepted, it would swap the texture or turn the picture.
    ASSERT_TRUE(image->setImage("img/pic.png"));
    arrive();
    EXPECT_FALSE(image->isRotated()); // a file picture is upright
    EXPECT_EQ(image->getTransform(), 0u);
    ASSERT_NE(image->getTile(), nullptr);
    EXPECT_EQ(image->getTile()->getTexture(), TextureCache::sharedTextureCache()->textureForKey("img/pic.png"));
    // The picture's own width of 8 shows that no rectangle of the old frame was left on the tile.
    EXPECT_EQ(image->getTile()->getTextureRect().size.width, 8);

    // Of two sheets asked for in turn, the picture of the first shows nothing under the second's frame.
    ASSERT_TRUE(image->setImage("format2", "turned"));
    // Both sheets have their pictures requested before either arrives. The texture's path tells
    // which one ended up on the tile, something the frame's size could not show.
    ASSERT_TRUE(image->setImage("format1", "up"));
    arrive();
    ASSERT_NE(image->getTile(), nullptr);
    EXPECT_EQ(image->getTile()->getTexture()->getSourcePath(), roots.resourceDir() + "common/ui/img/format1.png");
}

TEST_F(TQImageTest, AMissingFileEmptiesAnImageThatShowedAPicture)
{
    roots.writePng("img/pic.png", 8, 6, gradient);
    TQImage* image = placed(TQImage::imageWithFile("img/pic.png"));
    // A file picture is there as soon as the factory returns, with no wait for the loader. The
    // quad counted next proves that it was really on screen before it is taken away.
    ASSERT_NE(image->getTile(), nullptr);
    director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 1);
    // A failed request does not leave the old picture in place: the tile is dropped at once and
    // the next frame draws nothing.
    EXPECT_FALSE(image->setImage("img/none.png"));
    EXPECT_EQ(image->getTile(), nullptr);
    director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 0);
    EXPECT_EQ(TQImage::imageWithFile("img/none.png"), nullptr);
    EXPECT_EQ(TQImage::imageWithFile("img/none.png", Rect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(TQImage::imageWithFile(nullptr), nullptr);
}

TEST_F(TQImageTest, RawDataIsCheckedAndDrawsAsTheSamePictureFromAFile)
{
    const int w = 6, h = 4;
    // Red grows by 40 with x and green by 60 with y, reaching 200 and 180, so no byte overflows
    // and no two pixels are alike. Any swapped row or column would change the frame.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (uint8_t byte : {uint8_t(x * 40), uint8_t(y * 60), uint8_t(200), uint8_t(255)})
                rgba.push_back(byte);
    const int length = static_cast<int>(rgba.size());
    const auto format = static_cast<int>(::Image::FormatRawData);

    TQImage* image = placed(TQImage::image());
    // Six by four pixels of 4 bytes need 96 bytes and this call offers 95. It must be refused
    // before a texture is stored under the key, which the cache lookup confirms.
    EXPECT_FALSE(image->setImage(rgba.data(), length - 1, "raw", format, w, h, 8));
    EXPECT_EQ(image->getTile(), nullptr);
    EXPECT_EQ(TextureCache::sharedTextureCache()->textureForKey("raw"), nullptr);
    // A null key, a negative length and null data are each refused on their own, with every other
    // argument valid.
    EXPECT_FALSE(image->setImage(rgba.data(), length, nullptr, format, w, h, 8));
    EXPECT_FALSE(image->setImage(rgba.data(), -1, "raw", format, w, h, 8));
    EXPECT_FALSE(image->setImage(nullptr, length, "raw", format, w, h, 8));
    EXPECT_EQ(TQImage::imageWithData(rgba.data(), length - 1, "raw", format, w, h, 8), nullptr);

    ASSERT_TRUE(image->setImage(rgba.data(), length, "raw", format, w, h, 8));
    const Image fromData = drawnFrame();
    const Size dataSize = image->getContentSize();
    // Packs the same four bytes with red on top and alpha at the bottom, so the file holds exactly
    // the pixels that were given as raw data.
    roots.writePng("img/same.png", w, h, [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    });
    ASSERT_TRUE(image->setImage("img/same.png"));
    EXPECT_EQ(drawnFrame().pixels(), fromData.pixels());
    EXPECT_EQ(image->getContentSize().width, dataSize.width);
    EXPECT_EQ(image->getContentSize().height, dataSize.height);
    // The 6 texels at art scale 1 are 6 pixels, which at content scale 2 are 3 points.
    EXPECT_EQ(dataSize.width, w * 0.5f); // the art scale at content scale 2
}

TEST_F(TQImageTest, TransformCodesFlipsAndTintWithAndWithoutATile)
{
    TQImage* empty = placed(TQImage::image());
    empty->setFlip();
    // Without a tile there is nothing to hold a code, so it is dropped and 0 is read back. A flip
    // flag belongs to the image itself and is kept, though it makes no tile.
    empty->setTransform(3);
    EXPECT_EQ(empty->getTransform(), 0u);
    empty->setFlipX(true);
    EXPECT_TRUE(empty->isFlipX());
    EXPECT_EQ(empty->getTile(), nullptr);

    TQImage* image = sheetImage("format2", "up");
    arrive();
    // A code set directly changes the drawing but not the flags. Code 3 on an upright frame looks
    // like both flips together, while both flags still read false.
    image->setTransform(3);
    EXPECT_FALSE(image->isFlipX());
    EXPECT_FALSE(image->isFlipY());
    EXPECT_EQ(rowsAt(40, 40, 4, 2), (std::vector<std::string>{"hgfe", "dcba"}));
    image->setFlipY(false); // the flags' code replaces the free code
    EXPECT_EQ(image->getTransform(), 0u);

    // Alpha 0 hides the picture without removing the tile, so the next colour brings it back.
    image->setTransparency(Color4B(255, 255, 255, 0));
    EXPECT_EQ(rowsAt(40, 40, 4, 2), (std::vector<std::string>{"....", "...."}));
    image->setTransparency(Color4B(10, 20, 30, 255));
    director.step();
    // The empty image is still on the scene and adds no quad, so the one counted is the tinted
    // image's. Without this count the loop below could pass by finding nothing to check.
    ASSERT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 1);
    for (const DrawCommand& drawn : capture.recorder().commands())
        if (drawn.kind == DrawCommand::TexturedQuad) {
            for (const Color4B& colour : drawn.colors)
                EXPECT_EQ(colour.g, 20);
        }
}

TEST_F(TQImageTest, InitialisersRunOnceAndTheEmptyImageIsWindowSized)
{
    TQImage* image = TQImage::image();
    EXPECT_EQ(image->getContentSize().width, HeadlessDirector::kWidthInPoints);
    EXPECT_EQ(image->getAnchorPoint().y, 0);
    roots.writePng("img/pic.png", 8, 6, gradient);
    // The factory has already initialised the image, so a second initialiser is refused although
    // the file exists, and it leaves no tile behind.
    EXPECT_FALSE(image->initWithFile("img/pic.png", Rect(0, 0, 2, 2), true));
    EXPECT_EQ(image->getTile(), nullptr);
    EXPECT_TRUE(image->isKindOfClass(&TQImage::classTQImage));
    EXPECT_STREQ(image->getRuntimeClass()->m_name, "TQImage");
}
