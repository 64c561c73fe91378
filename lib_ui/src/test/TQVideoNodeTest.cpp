// The video node: its player's states reaching Lua with the tag in the order the player reports them, what it
// forwards to the player, its handlers, and no node where no player can be made.
#include "AutoreleasePool.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQVideoNode.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"
#include "VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// The fixture needs a video file whose duration of 0.25 seconds is short enough to play to its end
// within a few frames.
struct TQVideoNodeTest : ::testing::Test {
    TQVideoNodeTest()
    {
        roots.writeResource("video/intro.plist", "<plist><dict><key>duration</key><real>0.25</real></dict></plist>");
    }
    // Availability and the texture cache are shared by the whole process and are put back here.
    // This runs before the members are destroyed, so nodes freed by the drain still find the
    // director and the script engine.
    void TearDown() override
    {
        VideoPlayer::setPlaybackAvailable(true);
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }

    HeadlessDirector director;
    TempResourceRoots roots;
    RecordingScriptEngine scripts;
    // Uses the director, so it has to be declared after it.
    Scene* scene = director.runScene();
};
} // namespace

// All four states are driven in one run. Resuming is reported through the playing handler, as
// there is no separate one, so playing appears three times: for play, for resume and for the
// second play.
TEST_F(TQVideoNodeTest, StatesReachLuaWithTheTagInTheOrderThePlayerReportsThem)
{
    TQVideoNode* node = TQVideoNode::video();
    ASSERT_NE(node, nullptr);
    node->setTag(4);
    scene->addChild(node);
    const int playing = scripts.newHandler(), paused = scripts.newHandler(), stopped = scripts.newHandler(),
              completed = scripts.newHandler();
    node->luaSetOnPlaying(playing);
    node->luaSetOnPaused(paused);
    node->luaSetOnStopped(stopped);
    node->luaSetOnCompleted(completed);
    node->setFileName("video/intro.plist");
    node->play();
    node->pause();
    node->resume();
    director.step();
    node->stop();
    node->play();
    // Fifteen frames make 0.25 seconds, so sixteen pass the end of the video and bring the
    // completed call.
    director.step(16); // 0.2667 s
    auto call = [](int handler) { return "callHandlerWithInt(" + std::to_string(handler) + ",4)"; };
    EXPECT_EQ(scripts.calls(), (std::vector<std::string>{call(playing), call(paused), call(playing), call(stopped),
                                                         call(playing), call(completed)}));
}

TEST_F(TQVideoNodeTest, APlainNodeOnABlackBackgroundThatForwardsPlaceVisibilityAndSize)
{
    TQVideoNode* node = TQVideoNode::video();
    EXPECT_EQ(node->getBackgroundColor(), Color4B(0, 0, 0, 255));
    VideoPlayer* player = node->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getParent(), node);
    // Both forms of setPosition are used; the player is checked against the later one, (5, 6).
    node->setPosition(Point(12, 34));
    node->setPosition(5, 6);
    node->setIsVisible(false);
    node->setContentSize(Size(320, 180));
    EXPECT_EQ(player->getPosition(), Point(5, 6));
    EXPECT_FALSE(player->getIsVisible());
    EXPECT_EQ(player->getContentSize(), Size(320, 180));
    EXPECT_EQ(node->getContentSize(), Size(320, 180));
    EXPECT_STREQ(node->getRuntimeClass()->m_name, "TQVideoNode");
}

TEST_F(TQVideoNodeTest, SettingAHandlerReleasesOnlyTheOneItReplaces)
{
    TQVideoNode* node = TQVideoNode::video();
    const int first = scripts.newHandler();
    node->luaSetOnPlaying(first);
    // The first handler replaces nothing, so nothing may be released yet.
    EXPECT_EQ(scripts.countCalls("releaseHandler"), 0);
    const int second = scripts.newHandler();
    node->luaSetOnPlaying(second);
    EXPECT_FALSE(scripts.isLive(first));
    // A handler for another state must not disturb the playing one. Both are given back when the
    // node itself goes.
    const int paused = scripts.newHandler();
    node->luaSetOnPaused(paused);
    AutoreleasePool::shared().drain();
    director.step(2); // never attached: cleaned up and freed, its handlers released
    EXPECT_FALSE(scripts.isLive(second));
    EXPECT_FALSE(scripts.isLive(paused));
}

TEST_F(TQVideoNodeTest, NoNodeWhereNoPlayerCanBeMade)
{
    // The switch is shared, so TearDown turns it on again for the following tests.
    VideoPlayer::setPlaybackAvailable(false);
    EXPECT_EQ(TQVideoNode::video(), nullptr);
}

TEST_F(TQVideoNodeTest, ANodeGoneWhilePlayingLeavesThePlayerReportingToNobody)
{
    TQVideoNode* node = TQVideoNode::video();
    scene->addChild(node);
    const int completed = scripts.newHandler();
    node->luaSetOnCompleted(completed);
    node->setFileName("video/intro.plist");
    node->play();
    // The extra reference keeps the node alive through its removal. Removal is asked to skip
    // cleanup, so cutting the link to the player is left to the node's destruction after the
    // release.
    node->retain();
    node->removeFromParentAndCleanup(false);
    node->release();
    AutoreleasePool::shared().drain();
    // Thirty frames are 0.5 seconds, twice the video's length, so a player still tied to the node
    // would have reported completion by now.
    director.step(30);
    EXPECT_EQ(scripts.countCalls("callHandlerWithInt"), 0);
}
