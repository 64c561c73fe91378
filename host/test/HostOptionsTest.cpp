// The host's command line.
#include "HostOptions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {
// Puts a program name in front as argv[0], so a test lists only its flags. The list is taken by
// value: the insertion leaves the caller's copy alone, and args[0] there is still the flag when
// the loop over refused input prints it.
bool parse(HostOptions& options, std::vector<const char*> args)
{
    args.insert(args.begin(), "qelhost");
    // Unlike the argv of main, this array has no null after its last entry, so the count is the
    // only sign of its end.
    return options.parse(static_cast<int>(args.size()), args.data());
}
} // namespace

TEST(HostOptions, DefaultsWithoutFlags)
{
    HostOptions options;
    // Even with no flags the count passed is 1, for the program name.
    ASSERT_TRUE(parse(options, {}));
    EXPECT_EQ(options.width(), 1334);
    EXPECT_EQ(options.height(), 750);
    EXPECT_EQ(options.contentScale(), 1.0f);
    EXPECT_TRUE(options.obb().empty());
    EXPECT_TRUE(options.steps().empty());
    EXPECT_EQ(options.channel(), "");
    EXPECT_EQ(options.versionCode(), 1);
    EXPECT_EQ(options.storeLogin(), "");
    EXPECT_EQ(options.backgroundFrame(), 0);
    EXPECT_FALSE(options.realtime());
}

TEST(HostOptions, EveryFlagIsRead)
{
    HostOptions options;
    // A new flag needs its value here and a check below; the values differ from the defaults
    // tested above, so a flag that is accepted but dropped shows up.
    ASSERT_TRUE(parse(options, {"--size", "667x375", "--content-scale", "2", "--frames", "5", "--resources", "res",
                                "--store", "st", "--log", "l.txt", "--screenshot", "s.png", "--obb", "main.1.obb",
                                "--touch", "3,moved,10.5,20", "--type", "4,a,b", "--delete", "6", "--ca-bundle",
                                "ca.pem", "--channel", "shop", "--version-code", "27", "--store-login", "u1:p:2",
                                "--background", "30:2.5", "--realtime"}));
    EXPECT_EQ(options.width(), 667);
    EXPECT_EQ(options.height(), 375);
    EXPECT_EQ(options.contentScale(), 2.0f);
    EXPECT_EQ(options.frames(), 5);
    EXPECT_EQ(options.resources(), "res");
    EXPECT_EQ(options.store(), "st");
    EXPECT_EQ(options.logFile(), "l.txt");
    EXPECT_EQ(options.screenshot(), "s.png");
    EXPECT_EQ(options.obb(), "main.1.obb");
    EXPECT_EQ(options.caBundle(), "ca.pem");
    EXPECT_EQ(options.channel(), "shop");
    EXPECT_EQ(options.versionCode(), 27);
    // The login is kept whole, with its second colon.
    EXPECT_EQ(options.storeLogin(), "u1:p:2");
    EXPECT_EQ(options.backgroundFrame(), 30);
    EXPECT_EQ(options.backgroundSeconds(), 2.5f);
    EXPECT_TRUE(options.realtime());
    // The touch, the typed text and the delete become steps; --screenshot does not, its path is
    // read through screenshot().
    ASSERT_EQ(options.steps().size(), 3u);
    EXPECT_EQ(options.steps()[0].at.frame, 3);
    // A plain frame number leaves the mark empty.
    EXPECT_EQ(options.steps()[0].at.mark, "");
    EXPECT_EQ(options.steps()[0].kind, HostOptions::StepKind::Touch);
    EXPECT_EQ(options.steps()[0].phase, HostOptions::TouchPhase::Moved);
    EXPECT_EQ(options.steps()[0].point, (HostOptions::Point{10.5f, 20}));
    // Only the first comma separates: "4,a,b" is frame 4 with the text "a,b".
    EXPECT_EQ(options.steps()[1].text, "a,b");
    EXPECT_EQ(options.steps()[2].kind, HostOptions::StepKind::DeleteBackward);
}

// Every timed flag takes a frame number or MARK+N, and the steps keep the order they were given in.
TEST(HostOptions, TimedStepsTakeAFrameOrAMarkAndKeepTheirOrder)
{
    HostOptions options;
    // Some values hold the separators again in their text: "main+3,A+B,c" has to give mark main,
    // frame 3 and text "A+B,c", so a search for the last plus or comma would split it wrongly.
    ASSERT_TRUE(parse(options, {"--screenshot-at", "login+12,shots/login.png", "--touch", "login+5,began,100,200",
                                "--type", "main+3,A+B,c", "--delete", "chat_2+1", "--screenshot-at", "40,a,b.png",
                                "--delete", "7"}));
    // What a step should hold after parsing. The text stays empty for touches and deletes, and the
    // flag is the option and its value as given, joined by one space.
    struct Expected {
        const char* mark;
        int frame;
        HostOptions::StepKind kind;
        const char* text;
        const char* flag;
    };
    // In the order of the command line, not of the frames: 40 stands before 7.
    const Expected expected[] = {
        {"login", 12, HostOptions::StepKind::Screenshot, "shots/login.png", "--screenshot-at login+12,shots/login.png"},
        {"login", 5, HostOptions::StepKind::Touch, "", "--touch login+5,began,100,200"},
        {"main", 3, HostOptions::StepKind::Text, "A+B,c", "--type main+3,A+B,c"},
        {"chat_2", 1, HostOptions::StepKind::DeleteBackward, "", "--delete chat_2+1"},
        {"", 40, HostOptions::StepKind::Screenshot, "a,b.png", "--screenshot-at 40,a,b.png"},
        {"", 7, HostOptions::StepKind::DeleteBackward, "", "--delete 7"},
    };
    // Stops the test on a wrong count, since the loop below indexes the steps by the length of the
    // table.
    ASSERT_EQ(options.steps().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const HostOptions::Step& step = options.steps()[i];
        SCOPED_TRACE(expected[i].flag);
        EXPECT_EQ(step.at.mark, expected[i].mark);
        EXPECT_EQ(step.at.frame, expected[i].frame);
        EXPECT_EQ(step.kind, expected[i].kind);
        EXPECT_EQ(step.text, expected[i].text);
        EXPECT_EQ(step.flag, expected[i].flag);
    }
    // The table has no column for points, so the one touch is checked here.
    EXPECT_EQ(options.steps()[1].point, (HostOptions::Point{100, 200}));
}

TEST(HostOptions, BadInputIsRefusedWithAMessage)
{
    // Each inner list is a command line of its own. Several sit on a limit: timed steps and
    // --background refuse frame 0, a content scale must be above 0, and a background time of 7200
    // is refused just like an infinite one. --realtime takes no value, so the "1" after it is
    // refused.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},           {"--frames"},           {"--size", "1334"},       {"--size", "0x750"},
        {"--size", "12x7z"},   {"--frames", "-1"},     {"--content-scale", "0"}, {"--content-scale", "nan"},
        {"--touch", "1,poke,1,2"}, {"--touch", "0,began,1,2"}, {"--touch", "1,began,1"}, {"--type", "x"},
        {"--version-code", "x"}, {"--version-code", "-1"}, {"--store-login", "nopassword"}, {"--channel"},
        {"--background", "30"}, {"--background", "0:1"}, {"--background", "5:-1"}, {"--background", "5:inf"},
        {"--background", "5:7200"}, {"--realtime", "1"},
        // Frames of timed steps: a mark needs a name and at least one frame after it.
        {"--delete", "0"}, {"--delete", "main"}, {"--delete", "main+"}, {"--delete", "main+0"},
        {"--delete", "+3"}, {"--delete", "main+-2"}, {"--delete", "main+2x"}, {"--delete", "ma in+2"},
        {"--delete", "main,x+2"}, {"--type", "main+x,hello"}, {"--touch", "main+1+1,began,1,2"},
        {"--touch", "main+1,began,1,y"},
        {"--screenshot-at", "5"}, {"--screenshot-at", "5,"}, {"--screenshot-at", "main,a.png"},
        {"--screenshot-at", "main+0,a.png"}, {"--screenshot-at"},
    };
    for (const auto& args : cases) {
        // Fresh for each case, so that an error left by an earlier one cannot satisfy the check
        // for a message.
        HostOptions options;
        // Only the flag is printed on failure, so cases of the same flag look alike there.
        EXPECT_FALSE(parse(options, args)) << args[0];
        EXPECT_FALSE(options.error().empty()) << args[0];
    }
}

TEST(HostOptions, ARefusedStoreLoginIsNotRepeatedInTheMessage)
{
    HostOptions options;
    EXPECT_FALSE(parse(options, {"--store-login", "secret-without-colon"}));
    // Looks for a part of the value, so a message quoting just its beginning fails too.
    EXPECT_EQ(options.error().find("secret"), std::string::npos) << options.error();
}
