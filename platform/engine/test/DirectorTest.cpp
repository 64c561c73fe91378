// The Director: window sizes, the frame's order, scene changes at their step, pause, stop and end.
#include "AutoreleasePool.h"
#include "Director.h"
#include "EngineLog.h"
#include "FrameListener.h"
#include "GLView.h"
#include "HeadlessDirector.h"
#include "Layer.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// A scene that logs its enter and exit, with the running scene at that moment.
struct LoggedScene : Scene {
    LoggedScene(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    // The autorelease hands the creating reference to the pool, so the scene dies at the next
    // drain unless something retains it first. A test must therefore pass it to the Director
    // before the frame ends.
    static LoggedScene* make(std::vector<std::string>* log, const std::string& name)
    {
        auto* scene = new LoggedScene(log, name);
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        log->push_back("enter " + name);
        Scene::onEnter();
    }
    void onExit() override
    {
        // On a replacement the new scene is already the running one when the old one exits, and at
        // the Director's end there is none, hence the null check. The cast is unchecked: it
        // requires that any scene running while a LoggedScene exits is a LoggedScene too.
        Scene* running = Director::sharedDirector()->getRunningScene();
        log->push_back("exit " + name + " while " + (running ? static_cast<LoggedScene*>(running)->name : "none"));
        Scene::onExit();
    }
    void visit() override
    {
        log->push_back("visit " + name);
        Scene::visit();
    }
    void tick(float)
    {
        log->push_back("tick " + name);
        // Most tests leave the hook empty, and calling an empty std::function throws.
        if (onTick)
            onTick();
    }
    // Borrowed, not owned. It must stay valid until the scene's last exit.
    std::vector<std::string>* log;
    std::string name;
    // Lets a test run its own code in the tick stage of a frame, for instance to ask for a scene
    // change from there.
    std::function<void()> onTick;
};

struct Listener : FrameListener {
    explicit Listener(std::vector<std::string>* log) : log(log) {}
    void beginDraw() override { log->push_back("begin draw"); }
    void endDraw() override { log->push_back("end draw"); }
    std::vector<std::string>* log;
};

// Logs from its destructor, so an autoreleased instance marks the point in a frame at which the
// pool is drained.
struct Dying : EngineObject {
    explicit Dying(std::vector<std::string>* log) : log(log) {}
    ~Dying() override { log->push_back("drained"); }
    std::vector<std::string>* log;
};

struct TouchLogger : Layer {
    explicit TouchLogger(std::vector<std::string>* log) : log(log) {}
    bool ccTouchBegan(Touch*, TouchEvent*) override
    {
        log->push_back("touch");
        return false;
    }
    // Registers as a targeted delegate, so a touch arrives one at a time through ccTouchBegan and
    // not as a TouchSet.
    void registerWithTouchDispatcher() override
    {
        Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
    }
    std::vector<std::string>* log;
};
// The log outlives the Director, whose end at tear-down still makes the scenes exit.
struct DirectorTest : ::testing::Test {
    std::vector<std::string> log;
    HeadlessDirector headless;
};
} // namespace

// Builds one Director for each scale, so it does without the fixture, which would already hold
// one.
TEST(Director, WindowSizesInPointsAndPixelsAtContentScaleOneAndTwo)
{
    for (float scale : {1.0f, 2.0f}) {
        HeadlessDirector headless(scale);
        Director* director = headless.director();
        EXPECT_EQ(director->getWinSize(), Size(667, 375));
        EXPECT_EQ(director->getWinSizeInPixels(), Size(667 * scale, 375 * scale));
        EXPECT_EQ(director->getContentScaleFactor(), scale);
        // With high resolution off the factor reads 1, and convertToGL flips y against the height
        // in pixels: at scale 2 that is 750 - 25 = 725, at scale 1 it is 375 - 25 = 350. The x
        // value stays as it is.
        director->setHighResolutionEnabled(false);
        EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
        EXPECT_EQ(director->convertToGL(Point(10, 25)), Point(10, 375 * scale - 25));
    }
}

TEST_F(DirectorTest, AFrameRunsInputThenTickThenSceneChangeThenVisitThenDrain)
{
    LoggedScene* first = LoggedScene::make(&log, "first");
    headless.runScene(first);
    auto* layer = new TouchLogger(&log);
    layer->setIsTouchEnabled(true);
    first->addChild(layer);
    // The layer came from new with a count of 1, and addChild holds its own reference. Dropping
    // this one leaves the scene as the sole owner.
    layer->release();
    Listener listener(&log);
    headless.director()->addFrameListener(&listener);
    // Made only after runScene, which runs a frame: the drain of that frame would destroy a scene
    // that nobody holds yet. The tick below hands it to replaceScene before the next drain.
    LoggedScene* second = LoggedScene::make(&log, "second");
    first->schedule(scheduleSelector(&LoggedScene::tick));
    // The lambda keeps references to this test's locals, so it may only run while the test body
    // does. "asked" is logged after the replacement is requested, which shows that the tick
    // finishes before any scene exits.
    first->onTick = [&] {
        headless.director()->replaceScene(second);
        (new Dying(&log))->autorelease();
        log.push_back("asked");
    };
    // The touch is only queued here. Clearing the log right after it proves that, since "touch"
    // must still appear during the step.
    headless.touchBegan(Point(5, 5));
    log.clear();
    headless.step();
    // The old scene exits before the new one enters, and only the new one is drawn. The object
    // autoreleased in the tick lives through the drawing and dies last.
    EXPECT_EQ(log, (std::vector<std::string>{"touch", "tick first", "asked", "exit first while second", "enter second",
                                             "begin draw", "visit second", "end draw", "drained"}));
    // The listener is a local, while the fixture's Director lives on after the body, so it has to
    // be taken off before it goes out of scope.
    headless.director()->removeFrameListener(&listener);
}

TEST_F(DirectorTest, ASceneReplacedInsideATickSwitchesOnlyAtTheSceneChangeStep)
{
    LoggedScene* first = LoggedScene::make(&log, "first");
    headless.runScene(first);
    LoggedScene* second = LoggedScene::make(&log, "second");
    Scene* runningWhenAsked = nullptr;
    first->schedule(scheduleSelector(&LoggedScene::tick));
    first->onTick = [&] {
        // Right after the request the first scene is still the running one. The second takes over
        // later in the same step, not in the next one.
        headless.director()->replaceScene(second);
        runningWhenAsked = headless.director()->getRunningScene();
    };
    headless.step();
    EXPECT_EQ(runningWhenAsked, first);
    EXPECT_EQ(headless.director()->getRunningScene(), second);
    // The replaced scene was cleaned up: its selector is gone.
    EXPECT_FALSE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&LoggedScene::tick), first));
}

TEST_F(DirectorTest, PushKeepsTheCoveredSceneAndPopReturnsToIt)
{
    LoggedScene* base = LoggedScene::make(&log, "base");
    headless.runScene(base);
    LoggedScene* top = LoggedScene::make(&log, "top");
    base->schedule(scheduleSelector(&LoggedScene::tick));
    // A push waits for the scene change step as well, so base is still running until the next
    // step. The stack then holds two scenes.
    headless.director()->pushScene(top);
    EXPECT_EQ(headless.director()->getRunningScene(), base);
    headless.step();
    EXPECT_EQ(headless.director()->getRunningScene(), top);
    EXPECT_EQ(headless.director()->sceneStackDepth(), 2u);
    // The step after the pop brings base back. The log is cleared after that, so its front entry
    // belongs to a full frame of base.
    headless.director()->popScene();
    headless.step();
    EXPECT_EQ(headless.director()->getRunningScene(), base);
    log.clear();
    headless.step();
    // The covered scene kept its selector and runs it again.
    EXPECT_EQ(log.front(), "tick base");
    // Popping the last scene leaves nothing to return to, so the following step ends the Director.
    headless.director()->popScene();
    headless.step();
    EXPECT_TRUE(headless.director()->hasEnded());
    EXPECT_EQ(headless.director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, RunWithSceneIsRefusedWhileASceneRuns)
{
    Scene* first = headless.runScene();
    headless.director()->runWithScene(Scene::node());
    // The step gives a merely postponed scene change its chance to happen. The first scene must
    // still be running afterwards.
    headless.step();
    EXPECT_EQ(headless.director()->getRunningScene(), first);
}

TEST_F(DirectorTest, PauseStopsTheTickStopAnimationStopsTheFrame)
{
    LoggedScene* scene = LoggedScene::make(&log, "s");
    headless.runScene(scene);
    scene->schedule(scheduleSelector(&LoggedScene::tick));
    log.clear();
    // Pausing holds back the ticks, but the scene is still visited in each frame.
    headless.director()->pause();
    headless.step();
    EXPECT_EQ(log, (std::vector<std::string>{"visit s"}));
    // The pause is lifted first, so the final step can show the tick coming back along with the
    // visit.
    headless.director()->resume();
    headless.director()->stopAnimation();
    log.clear();
    headless.step();
    EXPECT_TRUE(log.empty());
    headless.director()->startAnimation();
    headless.step();
    EXPECT_EQ(log, (std::vector<std::string>{"tick s", "visit s"}));
}

TEST_F(DirectorTest, EndDuringAFrameHappensAtItsSceneChangeStep)
{
    LoggedScene* scene = LoggedScene::make(&log, "s");
    headless.runScene(scene);
    scene->schedule(scheduleSelector(&LoggedScene::tick));
    // Calling end inside a tick only records the wish, so the scene is still running on the next
    // line. It exits at the scene change step with no running scene left, and the visit of that
    // frame is dropped.
    scene->onTick = [&] {
        headless.director()->end();
        log.push_back(headless.director()->getRunningScene() ? "still running" : "gone");
    };
    log.clear();
    headless.step();
    EXPECT_EQ(log, (std::vector<std::string>{"tick s", "still running", "exit s while none"}));
    EXPECT_TRUE(headless.director()->hasEnded());
    log.clear();
    // Once the Director has ended, a further step does nothing at all.
    headless.step();
    EXPECT_TRUE(log.empty());
}

TEST_F(DirectorTest, APurgeIsRefusedDuringAFrameAndOutsideOneEndsTheScenesFirst)
{
    LoggedScene* scene = LoggedScene::make(&log, "s");
    headless.runScene(scene);
    Director* director = headless.director();
    scene->schedule(scheduleSelector(&LoggedScene::tick));
    // The purge is refused here because the frame is still using the Director. The shared instance
    // stays the same one and the frame goes on to its visit.
    scene->onTick = [&] {
        Director::purgeSharedDirector();
        log.push_back(Director::sharedDirector() == director ? "kept" : "purged");
    };
    log.clear();
    headless.step();
    EXPECT_EQ(log, (std::vector<std::string>{"tick s", "kept", "visit s"}));
    EXPECT_TRUE(EngineLog::contains("director: not purged during a frame"));

    log.clear();
    // Outside a frame the purge goes through. The scene gets its exit first, and the Scheduler is
    // no longer driven by a Director afterwards.
    Director::purgeSharedDirector();
    EXPECT_EQ(log, (std::vector<std::string>{"exit s while none"}));
    EXPECT_FALSE(Scheduler::sharedScheduler()->isDrivenByDirector());
}

TEST_F(DirectorTest, RecordsTheRenderingSettingsAndRefusesABadInterval)
{
    Director* director = headless.director();
    director->setProjection(Director::Projection::TwoD);
    director->setDepthTest(false);
    director->setAnimationInterval(1.0 / 60);
    // A negative interval is refused and leaves the 1/60 set before it in force.
    director->setAnimationInterval(-1);
    director->setGLDefaultValues();
    EXPECT_EQ(director->getProjection(), Director::Projection::TwoD);
    EXPECT_FALSE(director->isDepthTestEnabled());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director->getGLDefaultResets(), 1);
}
