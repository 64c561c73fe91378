// The second timer on frames of chosen lengths: what it shows, one step per frame at most, the order of its end,
// and pause and resume.
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Director.h"
#include "Scene.h"
#include "TQDigitNode.h"
#include "TQNode.h"
#include "TQSecTimer.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every end event in order, and whether the timer still had its parent then.
struct EndEvents {
    // The parent is looked up at the moment of the event, so the log shows whether the end was
    // told before or after the timer left. The timer must be set before an event arrives, since it
    // is followed without a null check.
    void note(const std::string& event) { events.push_back(event + (timer->getParent() ? " attached" : " detached")); }
    TQSecTimer* timer = nullptr;
    std::vector<std::string> events;
};

// Logs the int handed to the handler before passing the call on, so script calls and selector
// calls stand in one list in their true order.
struct EndEngine : RecordingScriptEngine {
    explicit EndEngine(EndEvents& log) : log(log) {}
    int callHandlerWithInt(int handler, int a) override
    {
        log.note("handler " + std::to_string(a));
        return RecordingScriptEngine::callHandlerWithInt(handler, a);
    }
    EndEvents& log;
};

struct EndListener : EngineObject {
    explicit EndListener(EndEvents& log) : log(log) {}
    void timedOut(SceneNode* node) { log.note(node == log.timer ? "selector" : "selector ?"); }
    EndEvents& log;
};

struct TQSecTimerTest : ::testing::Test {
    void SetUp() override
    {
        roots.writePng("kernal/digit6.png", 12 * 4, 8, [](int, int) { return 0xffffffffu; });
        scene = director.runScene();
        parent = TQEngine::TQNode::node();
        scene->addChild(parent);
    }
    // The texture cache is shared between tests, so it is emptied here, before the fixture's
    // members and their temporary files go.
    void TearDown() override { TextureCache::purgeSharedTextureCache(); }

    TQSecTimer* placed(int seconds)
    {
        TQSecTimer* timer = TQSecTimer::timerWithSec(seconds, 6);
        timer->setTag(42);
        parent->addChild(timer);
        return timer;
    }
    // One frame of a chosen length; director.step is used where frames of the usual length will
    // do.
    void frame(float seconds) { director.director()->mainLoop(seconds); }
    static std::string shown(const TQSecTimer* timer) { return timer->getDigits()->getNumber().getData(); }

    TempResourceRoots roots;
    HeadlessDirector director;
    // The log is declared before the engine and the listener because both bind a reference to it
    // when they are built.
    EndEvents log;
    EndEngine engine{log};
    EndListener listener{log};
    Scene* scene = nullptr;
    TQEngine::TQNode* parent = nullptr;
};

TEST_F(TQSecTimerTest, CountsDownNeverShowingZeroThenTellsTheSelectorTheHandlerAndLeaves)
{
    TQSecTimer* timer = placed(3);
    log.timer = timer;
    timer->setTimerOutSelector(&listener, nodeCallbackSelector(&EndListener::timedOut));
    const int handler = engine.newHandler();
    timer->luaSetSelectorOnTimeOut(handler);
    EXPECT_EQ("3", shown(timer));
    EXPECT_EQ(timer->getDigits()->getContentSize(), timer->getContentSize());
    EXPECT_GT(timer->getContentSize().width, 0);
    EXPECT_EQ(&TQEngine::TQNode::classTQNode, timer->getRuntimeClass());

    // The end takes the timer off its parent, and the checks below still read it, so the test
    // holds its own reference.
    timer->retain();
    timer->start();
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        frame(1);
        seen.push_back(shown(timer));
    }
    // Three seconds show 2, then 1, and the third step ends the timer with the 1 still on display.
    EXPECT_EQ((std::vector<std::string>{"2", "1", "1"}), seen);
    // The 42 is the tag given in placed. Both hear of the end while the timer still has its
    // parent.
    EXPECT_EQ((std::vector<std::string>{"selector attached", "handler 42 attached"}), log.events);
    EXPECT_EQ(nullptr, timer->getParent());
    frame(1);
    EXPECT_EQ(2u, log.events.size());
    timer->release();
}

TEST_F(TQSecTimerTest, ALongFrameStepsOnceAndTheNextFrameStepsAgain)
{
    TQSecTimer* timer = placed(5);
    timer->start();
    // One step a frame, with the rest carried on: 2.5 s steps to 4 and leaves 1.5 s, the next
    // short frame steps to 3 and leaves about 0.52 s, and the one after is short of a second.
    frame(2.5f);
    EXPECT_EQ("4", shown(timer));
    frame(1.0f / 60);
    EXPECT_EQ("3", shown(timer));
    frame(1.0f / 60);
    EXPECT_EQ("3", shown(timer));
}

TEST_F(TQSecTimerTest, PauseHoldsTheCountAndResumeStepsOnceASecond)
{
    TQSecTimer* timer = placed(5);
    timer->start();
    frame(1);
    // This half second is lost by the pause: after resume the count takes a full 60 frames to
    // move, where a kept half would move it after 30.
    frame(0.5f);
    timer->pause();
    for (int i = 0; i < 3; ++i)
        frame(1);
    EXPECT_EQ("4", shown(timer));
    EXPECT_EQ(4, timer->getCount());

    timer->resume();
    director.step(59);
    EXPECT_EQ("4", shown(timer));
    director.step(1);
    EXPECT_EQ("3", shown(timer));
    director.step(59);
    EXPECT_EQ("3", shown(timer));
    director.step(1);
    EXPECT_EQ("2", shown(timer));
}

TEST_F(TQSecTimerTest, TheFlagsAreKeptAndChangeNothing)
{
    TQSecTimer* timer = placed(2);
    EXPECT_TRUE(timer->getAutoCloseOnTimeOut());
    EXPECT_TRUE(timer->getIsCountDown());
    timer->setAutoCloseOnTimeOut(false);
    timer->setIsCountDown(false);
    timer->start();
    frame(1);
    EXPECT_EQ("1", shown(timer));
    // Needed because the next frame ends the timer and drops the parent's reference, although auto
    // close is off.
    timer->retain();
    frame(1);
    EXPECT_EQ(nullptr, timer->getParent());
    timer->release();
}

} // namespace
