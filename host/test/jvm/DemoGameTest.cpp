// The demo game end to end as `make demo` runs it: tests/support/demo_road.py takes the host through the start-up
// road on a fresh run folder and store into the demo scripts, with the demo's game server (the loopback peer on
// demo/server/scenario.txt); the player's steps wait for the scripts' marks. The screenshots of the stages are
// sampled a few points inside their widgets (demo/scripts/game/ui.lua lays them out on the 1334x750 window), and
// the game server's log says what it received. Then the failure roads: no name, a link that ends before the
// login's answer, a mark that never comes.
#include "FrameProbe.h"
#include "Image.h"
#include "KillTestRunner.h"
#include "LoopbackPeer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1334;
constexpr int kHeight = 750;
// Enough frames for the logos, the road and every stage, paced at 60 a second; the run ends well before.
constexpr int kFrames = 2100;
// The failure roads stop at the login: the logos, the road, the login and its box.
constexpr int kLoginFrames = 900;
constexpr int kRunTimeoutMs = 100000;

std::string source(const std::string& relative) { return std::string(QEL_SOURCE_DIR) + "/" + relative; }

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const Image& image, int x, int y)
{
    const uint32_t pixel = pixelAt(image, x, y);
    return {static_cast<int>(pixel >> 24), static_cast<int>((pixel >> 16) & 0xFF),
            static_cast<int>((pixel >> 8) & 0xFF)};
}

bool near(const Rgb& a, const Rgb& b, int tolerance = 12)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The demo's flat colours (demo/art/make_art.py, demo/scripts/game/ui.lua).
const Rgb kLoginPanel{90, 40, 140};
const Rgb kMainBackdrop{30, 60, 100};
const Rgb kTileA{230, 140, 30};
const Rgb kTileB{30, 170, 150};
const Rgb kPersianInk{255, 230, 120};
const Rgb kLatinInk{255, 255, 255};

// Pixel regions in window pixels, y upwards from the bottom row as pixelAt counts.
struct Region {
    int x, y, width, height;
};

int pixelsNear(const Image& image, const Region& region, const Rgb& colour, int tolerance)
{
    int count = 0;
    for (int y = region.y; y < region.y + region.height; ++y)
        for (int x = region.x; x < region.x + region.width; ++x)
            count += near(rgbAt(image, x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Every screenshot: a PNG of the window's pixel size that is not blank (more than a few colours, none over most of
// the frame).
void expectShowsAPicture(const Image& image, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_EQ(image.getWidth(), kWidth);
    ASSERT_EQ(image.getHeight(), kHeight);
    std::map<uint32_t, int> colours;
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3)
            ++colours[pixelAt(image, x, y)];
    const int samples = ((kHeight + 2) / 3) * ((kWidth + 2) / 3);
    int most = 0;
    for (const auto& entry : colours)
        most = std::max(most, entry.second);
    EXPECT_GT(colours.size(), 8u);
    EXPECT_LT(most, samples * 7 / 10);
}

// What one run of the driver left: its end, its output, the game server's log and the screenshots.
struct DemoRun {
    KillTestRunner::Result result;
    std::string shots;
    std::string hostLog;
    std::vector<std::string> serverLines;

    bool shot(const std::string& name, Image& image) const
    {
        const std::string bytes = readWholeFile(shots + "/" + name + ".png");
        return !bytes.empty() && image.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng);
    }
    // The game server's "frame" and "talk" lines, in order.
    std::vector<std::string> received() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : serverLines)
            if (line.rfind("frame ", 0) == 0 || line.rfind("talk ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    bool logged(const std::string& line) const { return hostLog.find(line) != std::string::npos; }
};

std::vector<std::string> linesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

DemoRun runDemo(const TempDir& dir, int frames, const std::vector<std::string>& extra)
{
    DemoRun run;
    run.shots = dir.file("shots");
    KillTestRunner::Options options;
    options.arguments = {source("tests/support/demo_road.py"), "demo", "--run", dir.file("run"), "--resources",
                         QEL_DEMO_RESOURCES, "--server", QEL_DEMO_SERVER, "--host", QEL_HOST_BINARY, "--datafile",
                         QEL_DATAFILE_TOOL, "--report", QEL_REPORT_TOOL, "--shots", run.shots};
    options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
    for (const std::string& flag : {std::string("--frames"), std::to_string(frames), std::string("--log"),
                                    dir.file("host.log")})
        options.arguments.push_back(flag);
    options.timeoutMs = kRunTimeoutMs;
    run.result = KillTestRunner::run("python3", options);
    run.hostLog = readWholeFile(dir.file("host.log"));
    run.serverLines = linesOf(run.shots + "/game_server.txt");
    return run;
}

std::string hex(const std::string& bytes)
{
    return LoopbackPeer::hex(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

std::string littleEndian16(unsigned value)
{
    return hex(std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)});
}

// The frame of the demo's login (3001) with the name, whatever the resource version after it.
bool isLogin(const std::string& line, const std::string& name)
{
    const std::string head = "frame " + littleEndian16(static_cast<unsigned>(8 + name.size())) + "b90b" +
                             littleEndian16(static_cast<unsigned>(name.size())) + hex(name);
    return line.size() == head.size() + 4 && line.rfind(head, 0) == 0;
}

class DemoGame : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(DemoGame, GoesThroughLoginMainSceneChatAndBattleAndBack)
{
    const DemoRun run = runDemo(dir, kFrames, {});
    ASSERT_TRUE(run.result.exitedWith(0)) << run.result.describe() << "\n" << run.result.output;
    for (const char* mark : {"mark login", "mark main", "mark chat", "mark echo", "mark battle", "mark back"})
        EXPECT_TRUE(run.logged(mark)) << mark;

    // The login with the typed name, the chat window's history request and the typed line as a world line, in that
    // order and nothing else.
    const std::vector<std::string> received = run.received();
    ASSERT_EQ(received.size(), 5u) << run.result.output;
    EXPECT_TRUE(isLogin(received[0], "Demo")) << received[0];
    EXPECT_EQ(received[1], "frame 0600ec03d607");
    EXPECT_EQ(received[2], "talk action=2006");
    EXPECT_EQ(received[4], "talk action=2001 name=" + hex("Demo") + " target= text=" + hex("*12hello everyone") +
                               " info=");

    Image login, main, mainLater, chat, battle, back;
    ASSERT_TRUE(run.shot("login", login));
    ASSERT_TRUE(run.shot("main", main));
    ASSERT_TRUE(run.shot("main-later", mainLater));
    ASSERT_TRUE(run.shot("chat", chat));
    ASSERT_TRUE(run.shot("battle", battle));
    ASSERT_TRUE(run.shot("back", back));
    const std::pair<const Image*, const char*> shots[] = {{&login, "login"}, {&main, "main"},
                                                          {&mainLater, "main-later"}, {&chat, "chat"},
                                                          {&battle, "battle"}, {&back, "back"}};
    for (const auto& [image, name] : shots)
        expectShowsAPicture(*image, name);

    // The login window's panel (367..967 x 195..555), inside its rim and clear of its title, field and button.
    for (const auto& [x, y] : {std::pair{390, 220}, {940, 220}, {940, 420}, {390, 420}})
        EXPECT_TRUE(near(rgbAt(login, x, y), kLoginPanel)) << x << "," << y << " " << describe(rgbAt(login, x, y));

    // The main scene: the tiles' checker in the batch (450..738 x 150..294), the backdrop, ink in the Persian line's
    // band and in the Latin line's below it; a few frames later the animation (900..996 x 150..246) shows another
    // frame and the rest stays.
    struct Sample {
        int x, y;
        Rgb colour;
    };
    const Sample still[] = {{474, 174, kTileA}, {522, 174, kTileB}, {474, 222, kTileB}, {714, 270, kTileB},
                            {600, 380, kMainBackdrop}, {1200, 400, kMainBackdrop}};
    for (const Image* image : {&main, &mainLater, &back})
        for (const Sample& s : still)
            EXPECT_TRUE(near(rgbAt(*image, s.x, s.y), s.colour))
                << s.x << "," << s.y << " " << describe(rgbAt(*image, s.x, s.y));
    EXPECT_GT(pixelsNear(main, {650, 490, 355, 25}, kPersianInk, 40), 60) << "the Persian line";
    EXPECT_GT(pixelsNear(main, {650, 454, 355, 25}, kLatinInk, 40), 60) << "the Latin line";
    EXPECT_LT(pixelsNear(main, {650, 454, 355, 25}, kPersianInk, 20), 10) << "the Latin line in its own ink";
    EXPECT_NE(pixelAt(main, 948, 198), pixelAt(mainLater, 948, 198)) << "the animation's frame";

    // The chat window (0..640 x 15..735) with the server's copy of the player's line on the right of its first
    // page: dark ink on the window's panel, where the main scene shows none.
    EXPECT_GT(pixelsNear(chat, {340, 280, 280, 160}, {0, 0, 0}, 24), 80) << "the echo's line";
    EXPECT_FALSE(near(rgbAt(chat, 600, 380), kMainBackdrop)) << "the window covers the main scene";

    // The battle's map behind its fighters: the main scene's backdrop and tiles are gone.
    EXPECT_FALSE(near(rgbAt(battle, 600, 380), kMainBackdrop));
    EXPECT_FALSE(near(rgbAt(battle, 474, 174), kTileA));
}

// The login's failures: each shows a message box over the login window (its OK button green below the box's
// text, the panel's rim still below the box) and the run ends cleanly.
TEST_F(DemoGame, ALoginThatCannotGoOnShowsAMessageBoxOverTheLoginWindow)
{
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        const char* failure;
        // The frames the game server received.
        std::size_t frames;
    };
    const std::string closing = dir.write("closing.txt", "when 3001\nclose\n");
    const Case cases[] = {
        {"no name", {"--name", "", "--last-stage", "login"}, "login failed: demo_login_no_name", 0},
        {"the link ends before the answer", {"--scenario", closing, "--last-stage", "login"},
         "login failed: demo_login_link_ended", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir own;
        const DemoRun run = runDemo(own, kLoginFrames, c.flags);
        ASSERT_TRUE(run.result.exitedWith(0)) << run.result.describe() << "\n" << run.result.output;
        EXPECT_TRUE(run.logged(c.failure)) << run.hostLog;
        EXPECT_FALSE(run.logged("mark main"));
        std::size_t frames = 0;
        for (const std::string& line : run.received())
            frames += line.rfind("frame ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(frames, c.frames);
        Image box;
        ASSERT_TRUE(run.shot("login-pressed", box));
        expectShowsAPicture(box, c.name);
        const Rgb ok = rgbAt(box, 667, 232);
        EXPECT_TRUE(ok.g > ok.r + 30 && ok.g > ok.b + 30) << describe(ok);
        EXPECT_TRUE(near(rgbAt(box, 400, 203), kLoginPanel)) << describe(rgbAt(box, 400, 203));
    }
}

// A server that never answers the login: the step waiting for "mark main" fails the run by that mark's name at the
// end of its frames, never a hang.
TEST_F(DemoGame, AMarkThatNeverComesFailsTheRunByName)
{
    const std::string silent = dir.write("silent.txt", "# answers nothing\n");
    const DemoRun run = runDemo(dir, kLoginFrames, {"--scenario", silent, "--last-stage", "main"});
    EXPECT_EQ(run.result.ending, KillTestRunner::Ending::Exited) << run.result.describe();
    EXPECT_NE(run.result.exitCode, 0);
    EXPECT_NE(run.result.output.find("\"mark main\" was not logged"), std::string::npos) << run.result.output;
    EXPECT_TRUE(run.logged("mark login"));
}

} // namespace
