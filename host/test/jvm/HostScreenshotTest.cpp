// The host's run of the loaded library: its --screenshot, a valid PNG of the window's pixel size that matches the
// checked-in reference picture of the launch's first logo (scripts/update-references.sh regenerates them), a
// launch that fails, and a stay in the background. The host runs a Java VM, so these run in the normal build only.
#include "Image.h"
#include "ReferencePicture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Runs the host on a store of its own in the folder; answers its exit status.
int runHost(const TempDir& dir, const std::string& arguments)
{
    std::string command = std::string(QEL_HOST_BINARY) + " --store " + dir.file("store") + " " + arguments +
                          " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string referencePath(const std::string& name)
{
    return std::string(QEL_SOURCE_DIR) + "/host/test/jvm/reference/" + name;
}

// The screenshot of a three-frame run of the demo at the size and content scale.
bool screenshot(const TempDir& dir, const std::string& size, const std::string& scale, Image& image)
{
    const std::string file = dir.file("shot-" + size + ".png");
    if (runHost(dir, "--frames 3 --size " + size + " --content-scale " + scale + " --screenshot " + file) != 0)
        return false;
    const std::string bytes = readWholeFile(file);
    return image.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng);
}
} // namespace

TEST(HostScreenshot, SavesTheLastFrameAsAPngOfTheWindowsPixelSizeThatMatchesItsReference)
{
    TempDir dir;
    struct Case {
        const char* size;
        const char* scale;
        int width, height;
    };
    const Case cases[] = {{"800x450", "1", 800, 450}, {"1334x750", "2", 1334, 750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Image image;
        ASSERT_TRUE(screenshot(dir, c.size, c.scale, image));
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        EXPECT_EQ(ReferencePicture::differenceFromFile(image, referencePath(std::string("demo-") + c.size + ".png"), {}),
                  "");
    }
}

// The tolerance passes what a machine may draw a little differently, never a part missing or moved.
TEST(HostScreenshot, APictureWithAPartMissingOrMovedDoesNotMatch)
{
    TempDir dir;
    Image reference;
    ASSERT_TRUE(screenshot(dir, "800x450", "1", reference));
    ASSERT_EQ(ReferencePicture::difference(reference, reference, {}), "");

    auto doctored = [&](const auto& change) {
        Image copy;
        const std::vector<uint8_t> bytes = reference.encodePng();
        EXPECT_TRUE(copy.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng));
        change(copy);
        return ReferencePicture::difference(copy, reference, {});
    };
    // A piece of the logo's ring, painted over with the colour inside it.
    const std::string withoutAPiece = doctored([](Image& image) {
        const uint8_t* inside = image.pixelAt(400, 225);
        const uint8_t colour[4] = {inside[0], inside[1], inside[2], inside[3]};
        for (int row = 200; row < 250; ++row)
            for (int x = 130; x < 200; ++x)
                std::copy(colour, colour + 4, image.pixelAt(x, row));
    });
    EXPECT_NE(withoutAPiece, "");
    // The whole picture two pixels to the right.
    const std::string moved = doctored([](Image& image) {
        for (int row = 0; row < image.getHeight(); ++row)
            for (int x = image.getWidth() - 1; x >= 2; --x)
                std::copy(image.pixelAt(x - 2, row), image.pixelAt(x - 2, row) + 4, image.pixelAt(x, row));
    });
    EXPECT_NE(moved, "");
    Image smaller(800, 449);
    EXPECT_EQ(ReferencePicture::difference(smaller, reference, {}), "the picture is 800x449, the reference 800x450");
}

TEST(HostScreenshot, AnUnwritableFileFailsTheRun)
{
    TempDir dir;
    EXPECT_EQ(runHost(dir, "--frames 1 --screenshot " + dir.file("no/such/folder/shot.png")), 1);
}

// Without the background picture launch makes no scene: the host says so and fails.
TEST(HostRun, ALaunchWithoutItsBackgroundPictureFailsTheRun)
{
    TempDir dir;
    const std::string log = dir.file("host.log");
    EXPECT_EQ(runHost(dir, "--frames 5 --resources " + dir.file("empty") + " --log " + log), 1);
    const std::string text = readWholeFile(log);
    EXPECT_NE(text.find("host: the application did not launch: no scene runs"), std::string::npos) << text;
    EXPECT_EQ(text.find("app_start"), std::string::npos) << text;
}

// Away from frame 3 for a fifth of a second: the two frames before it are all that were drawn until the return,
// and the run then draws the rest.
TEST(HostRun, InTheBackgroundNoFrameIsDrawn)
{
    TempDir dir;
    const std::string log = dir.file("host.log");
    ASSERT_EQ(runHost(dir, "--frames 6 --background 3:0.2 --log " + log), 0);
    const std::string text = readWholeFile(log);
    EXPECT_NE(text.find("host: background before frame 3, 2 frames drawn\nhost: foreground after 0.2 s, 2 frames drawn"),
        std::string::npos)
        << text;
}

// A picture saved at frame 3 of a longer run is the one a three-frame run ends on; the last frame still goes to
// --screenshot.
TEST(HostScreenshot, APictureAtAFrameIsSavedOnceThatFrameIsDrawn)
{
    TempDir dir;
    const std::string atThree = dir.file("at-3.png");
    const std::string last = dir.file("last.png");
    ASSERT_EQ(runHost(dir, "--frames 6 --size 800x450 --screenshot-at 3," + atThree + " --screenshot " + last), 0);
    Image image;
    const std::string bytes = readWholeFile(atThree);
    ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng));
    EXPECT_EQ(ReferencePicture::differenceFromFile(image, referencePath("demo-800x450.png"), {}), "");
    EXPECT_FALSE(readWholeFile(last).empty());
}

// Steps waiting for marks the library never logs: at the end of the run it fails, naming each step's mark.
TEST(HostRun, AStepWhoseMarkNeverComesFailsTheRunByName)
{
    TempDir dir;
    const std::string log = dir.file("host.log");
    const std::string shot = dir.file("never.png");
    EXPECT_EQ(runHost(dir, "--frames 4 --touch nowhere+2,began,10,10 --screenshot-at later+1," + shot + " --log " + log),
              1);
    const std::string text = readWholeFile(log);
    EXPECT_NE(text.find("host: --touch nowhere+2,began,10,10 never came: \"mark nowhere\" was not logged"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"mark later\" was not logged"), std::string::npos) << text;
    EXPECT_TRUE(readWholeFile(shot).empty());
}

TEST(HostRun, APictureThatCannotBeWrittenAtItsFrameFailsTheRun)
{
    TempDir dir;
    EXPECT_EQ(runHost(dir, "--frames 3 --screenshot-at 2," + dir.file("no/such/folder/shot.png")), 1);
}
