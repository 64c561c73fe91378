// The host's window-stack demo as `make demo` drives it: a click on the pushed window's first button and a drag
// of its coin, held at the last frame; beneath the window, the scrolling demo and the figures; over it, a guide
// until after the drag, then a message box, and the busy overlay. The host runs a Java VM, so this runs in the
// normal build only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// The host's standard output for the arguments.
std::string runHost(const std::string& arguments)
{
    std::string command = std::string(QEL_HOST_BINARY) + " " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}
} // namespace

TEST(HostStackDemo, TheDemoInputClicksAButtonAndHoldsTheDraggedCoinAboveTheWindow)
{
    std::string output = runHost("--frames 80 --touch 36,began,467,507 --touch 38,ended,467,507 "
                                 "--touch 44,began,835,377 --touch 50,moved,760,320 --touch 56,moved,700,270 "
                                 "--touch 62,moved,640,240");
    EXPECT_NE(std::string::npos, output.find("window stack: 1 button clicks, 1 drags, drag node at (582, 472), held"))
        << output;
    // While the window shows, it takes every touch: the demo layer beneath sees none.
    EXPECT_NE(std::string::npos, output.find(", 0 touch events,")) << output;
    // Beneath it, the scrolling demo moved its box, its pages and its map once by code.
    EXPECT_NE(std::string::npos, output.find("scrolling: box offset (0, 240), page 2 of 4, map offset -400")) << output;
    // In the lower corners, the figures: the skeleton and the armature arrived and play, the knight has turned,
    // the sparks still fly and the film plays.
    EXPECT_NE(std::string::npos,
              output.find("figures: skeleton walk, armature attack facing left, sparks flying, video playing"))
        << output;
    // The guide over the clicked button let the click and the drag through and went after them; the message box
    // came then, while the notice still crosses and the dialogue is still being revealed.
    EXPECT_NE(std::string::npos, output.find("dialogues: notice crossing, dialogue shows 22 of 26 bytes, guide removed, "
                                             "message box showing with YES, NO and CANCEL buttons"))
        << output;
    // Near the end, the busy overlay lies over everything with its text and spinner.
    EXPECT_NE(std::string::npos, output.find("busy overlay: showing, text \"Waiting for the server\"")) << output;
    // At the top, the map's walker has gone up into the first row round the wall and walks on in step.
    EXPECT_NE(std::string::npos, output.find("map: walker at (160, 20) in cell (6, 0), walking; its layers on frame 2 of 4"))
        << output;
}
