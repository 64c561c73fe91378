// The host's --screenshot: a valid PNG of the window's pixel size, showing the demo picture. The host runs a
// Java VM, so these run in the normal build only.
#include "Image.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// Runs the host; answers its exit status.
int runHost(const std::string& arguments)
{
    std::string command = std::string(QEL_HOST_BINARY) + " " + arguments + " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixels that are not the frame's black background.
int drawnPixels(const Image& image)
{
    int drawn = 0;
    for (size_t i = 0; i < image.pixels().size(); i += 4)
        drawn += image.pixels()[i] | image.pixels()[i + 1] | image.pixels()[i + 2] ? 1 : 0;
    return drawn;
}
} // namespace

TEST(HostScreenshot, SavesTheLastFrameAsAPngOfTheWindowsPixelSize)
{
    TempDir dir;
    struct Case {
        const char* size;
        const char* scale;
        int width, height;
    };
    const Case cases[] = {{"800x450", "1", 800, 450}, {"1334x750", "2", 1334, 750}};
    for (const Case& c : cases) {
        std::string file = dir.file(std::string("shot-") + c.scale + ".png");
        ASSERT_EQ(runHost(std::string("--frames 3 --size ") + c.size + " --content-scale " + c.scale +
                          " --screenshot " + file),
                  0);
        std::string bytes = readWholeFile(file);
        Image image;
        ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng)) << c.size;
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        EXPECT_GT(drawnPixels(image), 10000) << c.size; // the panel, the sprites and the texts
    }
}

TEST(HostScreenshot, AnUnwritableFileFailsTheRun)
{
    TempDir dir;
    EXPECT_EQ(runHost("--frames 1 --screenshot " + dir.file("no/such/folder/shot.png")), 1);
}
