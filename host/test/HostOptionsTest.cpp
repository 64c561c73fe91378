// The host's command line.
#include "HostOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
bool parse(HostOptions& options, std::vector<const char*> args)
{
    args.insert(args.begin(), "qelhost");
    return options.parse(static_cast<int>(args.size()), args.data());
}
} // namespace

TEST(HostOptions, DefaultsWithoutFlags)
{
    HostOptions options;
    ASSERT_TRUE(parse(options, {}));
    EXPECT_EQ(options.width(), 1334);
    EXPECT_EQ(options.height(), 750);
    EXPECT_EQ(options.contentScale(), 1.0f);
    EXPECT_TRUE(options.obb().empty());
    EXPECT_TRUE(options.input().empty());
    EXPECT_EQ(options.channel(), "");
    EXPECT_EQ(options.versionCode(), 1);
    EXPECT_EQ(options.storeLogin(), "");
    EXPECT_EQ(options.backgroundFrame(), 0);
    EXPECT_FALSE(options.realtime());
}

TEST(HostOptions, EveryFlagIsRead)
{
    HostOptions options;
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
    EXPECT_EQ(options.storeLogin(), "u1:p:2");
    EXPECT_EQ(options.backgroundFrame(), 30);
    EXPECT_EQ(options.backgroundSeconds(), 2.5f);
    EXPECT_TRUE(options.realtime());
    ASSERT_EQ(options.input().size(), 3u);
    EXPECT_EQ(options.input()[0].frame, 3);
    EXPECT_EQ(options.input()[0].kind, HostOptions::InputKind::Touch);
    EXPECT_EQ(options.input()[0].phase, HostOptions::TouchPhase::Moved);
    EXPECT_EQ(options.input()[0].point, (HostOptions::Point{10.5f, 20}));
    EXPECT_EQ(options.input()[1].text, "a,b");
    EXPECT_EQ(options.input()[2].kind, HostOptions::InputKind::DeleteBackward);
}

TEST(HostOptions, BadInputIsRefusedWithAMessage)
{
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},           {"--frames"},           {"--size", "1334"},       {"--size", "0x750"},
        {"--size", "12x7z"},   {"--frames", "-1"},     {"--content-scale", "0"}, {"--content-scale", "nan"},
        {"--touch", "1,poke,1,2"}, {"--touch", "0,began,1,2"}, {"--touch", "1,began,1"}, {"--type", "x"},
        {"--version-code", "x"}, {"--version-code", "-1"}, {"--store-login", "nopassword"}, {"--channel"},
        {"--background", "30"}, {"--background", "0:1"}, {"--background", "5:-1"}, {"--background", "5:inf"},
        {"--background", "5:7200"}, {"--realtime", "1"},
    };
    for (const auto& args : cases) {
        HostOptions options;
        EXPECT_FALSE(parse(options, args)) << args[0];
        EXPECT_FALSE(options.error().empty()) << args[0];
    }
}

TEST(HostOptions, ARefusedStoreLoginIsNotRepeatedInTheMessage)
{
    HostOptions options;
    EXPECT_FALSE(parse(options, {"--store-login", "secret-without-colon"}));
    EXPECT_EQ(options.error().find("secret"), std::string::npos) << options.error();
}
