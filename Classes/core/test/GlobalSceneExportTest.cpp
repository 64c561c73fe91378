// The screenshot of the running game scene with its watermark, and an image saved with a text laid on it.
#include "Global.h"

#include "Director.h"
#include "FrameProbe.h"
#include "HeadlessDirector.h"
#include "Image.h"
#include "PoolDrainingTest.h"
#include "Scene.h"
#include "TQBaseScene.h"
#include "TQImage.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using TQEngine::TQBaseScene;
using TQEngine::TQImage;

namespace {

// Packed as red, green, blue and alpha from the top byte down, so 0x000080ff is a half-bright blue
// at full opacity.
constexpr uint32_t kRed = 0xff0000ffu;
constexpr uint32_t kGreen = 0x00ff00ffu;
constexpr uint32_t kNavy = 0x000080ffu;

// The shifts by 8, 16 and 24 pick blue, green and red; alpha is left out. The limit of 200 admits
// slightly blended glyph pixels, while navy with its red of 0 can never count.
bool isWhite(uint32_t pixel) { return (pixel >> 8 & 0xff) > 200 && (pixel >> 16 & 0xff) > 200 && (pixel >> 24) > 200; }

// Every file below the folder, named relative to it.
std::vector<std::string> filesBelow(const std::string& folder)
{
    // Folders are left out, so an empty answer means that no file was written, not that no folder
    // exists. The order of the entries is not defined, so sort them before comparing a longer
    // list.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    return files;
}

// Each picture has a single colour, so one pixel tells which of them was drawn there. The roots
// are declared before the director and so outlive it, which keeps the files in place until it is
// gone.
struct GlobalSceneExport : PoolDrainingTest {
    GlobalSceneExport()
    {
        roots.writePng("img/img153.png", 8, 8, [](int, int) { return kRed; });
        roots.writePng("img/green.png", 16, 16, [](int, int) { return kGreen; });
        roots.writePng("img/card.png", 400, 200, [](int, int) { return kNavy; });
    }

    // The green picture is already a child of the UI node when the scene is returned, so the child
    // counts taken by the tests include it.
    TQBaseScene* runGameScene()
    {
        TQBaseScene* scene = TQBaseScene::scene();
        director.runScene(scene);
        TQImage* ground = TQImage::imageWithFile("img/green.png");
        scene->getUINode()->addChild(ground);
        return scene;
    }

    // A file that cannot be decoded is reported under its name, but the image is still returned.
    // Callers therefore assert the size before they read a pixel.
    Image load(const std::string& name) const
    {
        Image image;
        const std::string bytes = readWholeFile(roots.storeDir() + name);
        EXPECT_TRUE(image.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng)) << name;
        return image;
    }

    TempResourceRoots roots;
    HeadlessDirector director {2};
};

TEST_F(GlobalSceneExport, AScreenshotIsTheWindowInPixelsWithTheWatermarkBottomRight)
{
    TQBaseScene* scene = runGameScene();
    // Sets a known anchor, so the check after the save can tell whether drawing the scene left it
    // changed.
    scene->setAnchorPoint(Point(0.5f, 0.5f));
    // The watermark may join the UI node just for the drawing; an equal count afterwards shows
    // that it was taken out again.
    const unsigned int children = scene->getUINode()->getChildrenCount();

    Global::saveScreenshot("one.png");

    const Image shot = load("one.png");
    ASSERT_EQ(shot.getWidth(), 1334);
    ASSERT_EQ(shot.getHeight(), 750);
    // Row 0 is the bottom row. Red at 1333 and 1330 but not at 1280 or in row 40 bounds the
    // watermark: it sits in the corner, at least 4 pixels wide, and reaches neither 54 pixels to
    // the left nor 41 rows up.
    EXPECT_EQ(pixelAt(shot, 1333, 0), kRed);
    EXPECT_EQ(pixelAt(shot, 1330, 3), kRed);
    EXPECT_NE(pixelAt(shot, 1333, 40), kRed);
    EXPECT_NE(pixelAt(shot, 1280, 0), kRed);
    // The scene's own picture at the bottom left.
    EXPECT_EQ(pixelAt(shot, 2, 2), kGreen);
    EXPECT_EQ(scene->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), children);
}

TEST_F(GlobalSceneExport, WithoutTheWatermarkPictureTheScreenshotIsSavedWithoutIt)
{
    // The fixture has already written the picture, so it is removed before the scene runs and
    // before anything can load it.
    std::filesystem::remove(roots.resourceDir() + "img/img153.png");
    TQBaseScene* scene = runGameScene();
    const unsigned int children = scene->getUINode()->getChildrenCount();

    Global::saveScreenshot("plain.png");

    const Image shot = load("plain.png");
    ASSERT_EQ(shot.getWidth(), 1334);
    // The corner must not be red, while the green pixel at the other end shows that the scene
    // itself was still drawn.
    EXPECT_NE(pixelAt(shot, 1333, 0), kRed);
    EXPECT_EQ(pixelAt(shot, 2, 2), kGreen);
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), children);
}

TEST_F(GlobalSceneExport, TheImageIsSavedAtItsSizeWithTheTextInWhite)
{
    TQBaseScene* scene = runGameScene();
    const unsigned int children = scene->getUINode()->getChildrenCount();

    Global::saveImageContent("img/card.png", "Hello there", "card.png");
    // The same card with an empty text is the control: it must hold no white pixel, so the white
    // found in the other one can come from the text alone.
    Global::saveImageContent("img/card.png", "", "blank.png");

    for (const char* name : {"card.png", "blank.png"}) {
        SCOPED_TRACE(name);
        const Image card = load(name);
        // 400 x 200 texels at the art scale of 1 (content scale 2) are 200 x 100 points, 400 x 200 pixels.
        ASSERT_EQ(card.getWidth(), 400);
        ASSERT_EQ(card.getHeight(), 200);
        int white = 0;
        for (int y = 0; y < card.getHeight(); ++y)
            for (int x = 0; x < card.getWidth(); ++x)
                white += isWhite(pixelAt(card, x, y));
        // More than 50 white pixels rule out a few stray ones without tying the test to the exact
        // shapes of a font.
        if (std::string(name) == "card.png")
            EXPECT_GT(white, 50);
        else
            EXPECT_EQ(white, 0);
        // The last column of the bottom row is still navy, so the card fills the saved picture up
        // to its edge and the text leaves that corner free.
        EXPECT_EQ(pixelAt(card, 399, 0), kNavy);
    }
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), children);
}

TEST_F(GlobalSceneExport, RefusedNamesAndOtherScenesSaveNothing)
{
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    // Where one argument is refused the others are usable, so a case cannot pass because of a
    // second fault. "shots/../../up.png" begins inside the store and leaves it on the way, and the
    // folder "shots" does not exist and must not be created for the file.
    const Case gameScene[] = {
        {"an empty screenshot name", [] { Global::saveScreenshot(""); }},
        {"a null screenshot name", [] { Global::saveScreenshot(nullptr); }},
        {"a screenshot above the store", [] { Global::saveScreenshot("../up.png"); }},
        {"a screenshot through ..", [] { Global::saveScreenshot("shots/../../up.png"); }},
        {"a screenshot into a missing folder", [] { Global::saveScreenshot("shots/one.png"); }},
        {"an empty output name", [] { Global::saveImageContent("img/card.png", "a", ""); }},
        {"an output above the store", [] { Global::saveImageContent("img/card.png", "a", "../up.png"); }},
        {"an empty image name", [] { Global::saveImageContent("", "a", "card.png"); }},
        {"a null text", [] { Global::saveImageContent("img/card.png", nullptr, "card.png"); }},
        {"a missing image", [] { Global::saveImageContent("img/none.png", "a", "card.png"); }},
        {"an image above the resources", [] { Global::saveImageContent("../img/card.png", "a", "card.png"); }},
    };
    TQBaseScene* scene = runGameScene();
    const unsigned int children = scene->getUINode()->getChildrenCount();
    for (const Case& c : gameScene) {
        SCOPED_TRACE(c.what);
        c.save();
        // Checked after every case, so a refusal that comes after a node was added is pinned to
        // the call that left it behind.
        EXPECT_EQ(scene->getUINode()->getChildrenCount(), children);
    }
    // One look after all the cases is enough, since a file written by an earlier one would still
    // be there. It covers just what lies below the store, hence the separate check for the file
    // above it.
    EXPECT_EQ(filesBelow(roots.storeDir()), std::vector<std::string>());
    EXPECT_FALSE(std::filesystem::exists(roots.storeDir() + "../up.png"));

    // A scene of another kind, or none, has no UI node to draw the watermark or the image on.
    director.director()->replaceScene(Scene::node());
    // The replacement takes effect with the next step. The assertion after it matters: with the
    // game scene still running, both saves would succeed and the test would blame the wrong code.
    director.step();
    ASSERT_EQ(TQBaseScene::getRunningScene(), nullptr);
    Global::saveScreenshot("other.png");
    Global::saveImageContent("img/card.png", "a", "other-card.png");
    EXPECT_EQ(filesBelow(roots.storeDir()), std::vector<std::string>());
}

TEST_F(GlobalSceneExport, WithoutARunningSceneNothingIsSaved)
{
    // The fixture makes a director but runs no scene, so both calls have to cope with having none
    // at all.
    Global::saveScreenshot("none.png");
    Global::saveImageContent("img/card.png", "a", "none-card.png");
    EXPECT_EQ(filesBelow(roots.storeDir()), std::vector<std::string>());
}

} // namespace
