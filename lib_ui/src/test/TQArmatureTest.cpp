// The armature widget with the loader under manual control: pending loads counted, the figure built by the last
// arrival from the current name, what was asked before replayed, and what a rebuild keeps.
#include "Armature.h"
#include "ArmatureAnimation.h"
#include "ArmatureDataManager.h"
#include "AutoreleasePool.h"
#include "Bone.h"
#include "FigureArt.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteFrameCache.h"
#include "TQArmature.h"
#include "TQAsyncLoadArmature.h"
#include "TQAsyncLoader.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// One log serves all the callbacks, so the tests can compare the order of events as well as their
// number.
struct Recorder : EngineObject {
    void onLoadEnd() { log.push_back("load end"); }
    void onComplete() { log.push_back("complete"); }
    void onFrame() { log.push_back("frame"); }
    std::vector<std::string> log;
};

struct TQArmatureTest : ::testing::Test {
    // The members are ready before this body runs, so the scene is already running. The files and
    // manual mode must be in place before the first widget is created, or its load would not wait
    // for the test.
    TQArmatureTest()
    {
        writeArmatures(roots);
        TQAsyncLoader::shared()->setManual(true);
    }
    // The recorder is held by reference, so its release has to be written out. The pool is drained
    // last, which lets objects autoreleased by the purges go before the next test starts.
    void TearDown() override
    {
        recorder.release();
        TQAsyncLoader::purgeShared();
        TQAsyncLoadArmature::purgeShared();
        ArmatureDataManager::purgeArmatureDataManager();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    TQArmature* attached(const char* name)
    {
        // The load-end selector is given at creation, so each widget made here adds one "load end"
        // to the log when its figure appears. The tag 5 returns as the last argument of the
        // load-end script calls.
        TQArmature* widget = TQArmature::create(name, &recorder, callFuncSelector(&Recorder::onLoadEnd));
        if (widget) {
            widget->setTag(5);
            scene->addChild(widget);
        }
        return widget;
    }
    void arrive()
    {
        // Finishing the loads and telling the widgets are two stages: the step afterwards delivers
        // the arrivals.
        loadAllWaiting();
        director.step();
    }
    static std::string playing(TQArmature* widget)
    {
        // Before the first arrival there is no figure and so no animation. That case and a stopped
        // animation both read as "nothing".
        ArmatureAnimation* animation = widget->getAnimation();
        return animation && animation->isPlaying() ? animation->getCurrentMovementID() : "nothing";
    }

    // The scene is made by the director in its initialiser, so the director must stay declared
    // above it.
    HeadlessDirector director;
    TempResourceRoots roots;
    RecordingScriptEngine scripts;
    Scene* scene = director.runScene();
    Recorder& recorder = *new Recorder();
};
} // namespace

TEST_F(TQArmatureTest, APlayBeforeLoadingStartsOnArrivalWhenTheDataHoldTheMovement)
{
    TQArmature* knight = attached("knight");
    ASSERT_NE(knight, nullptr);
    knight->play("attack");
    TQArmature* other = attached("knight");
    // The request is accepted while no data are there to check it against. On arrival the knight
    // turns out to lack this movement, and the widget simply plays nothing.
    other->play("float"); // only the ghost has it
    EXPECT_EQ(knight->getPendingLoads(), 1);
    arrive();
    EXPECT_EQ(playing(knight), "attack");
    EXPECT_EQ(playing(other), "nothing");
    EXPECT_EQ(knight->getPendingLoads(), 0);
    // There are two entries because there are two widgets, each reporting its own arrival.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"load end", "load end"}));
    // The first figure: the art scale (uiScale 1 × 0.5 × content scale 1) at (0, 0), anchor (0, 0), z -1; the
    // widget takes its size.
    Armature* figure = knight->getArmature();
    EXPECT_EQ(figure->getScaleX(), 0.5f);
    EXPECT_EQ(figure->getScaleY(), 0.5f);
    EXPECT_EQ(figure->getPosition(), Point());
    EXPECT_EQ(figure->getAnchorPoint(), Point());
    EXPECT_EQ(figure->getZOrder(), -1);
    EXPECT_EQ(knight->getContentSize(), Size(120, 100));
    EXPECT_EQ(knight->getMovementCount(), 2);
}

TEST_F(TQArmatureTest, FacingSetBeforeLoadingArrivesMirroredAndSettingItTwiceChangesNothing)
{
    TQArmature* knight = attached("knight");
    // No figure exists yet, so the widget has to remember the facing and put it into the sign of
    // the first scale: 0.5 becomes -0.5.
    knight->setTowardX(true);
    knight->setTowardY(true);
    arrive();
    EXPECT_EQ(knight->getArmature()->getScaleX(), -0.5f);
    EXPECT_EQ(knight->getArmature()->getScaleY(), -0.5f);
    // The setter states a direction and does not flip the current one, so a second true leaves
    // -0.5 as it is.
    knight->setTowardX(true);
    EXPECT_EQ(knight->getArmature()->getScaleX(), -0.5f);
    knight->setTowardX(false);
    EXPECT_EQ(knight->getArmature()->getScaleX(), 0.5f);
    EXPECT_FALSE(knight->getTowardX());
}

TEST_F(TQArmatureTest, OnlyTheArrivalThatEndsThePendingLoadsBuildsTheCurrentNamesFigure)
{
    TQArmature* widget = attached("knight");
    // A new name starts another load but does not cancel the first, so two are pending. The result
    // tells whether the name was taken; the current name and null are refused without a request.
    EXPECT_TRUE(widget->setArmatureName("ghost"));
    EXPECT_FALSE(widget->setArmatureName("ghost")); // the current name
    EXPECT_FALSE(widget->setArmatureName(nullptr));
    ASSERT_EQ(waitingCount(), 2u);
    const unsigned int knight = waitingRequest(0), ghost = waitingRequest(1);
    // The knight's data are complete after this, yet the count only falls from 2 to 1. No figure
    // is built, since it would belong to a name that is no longer current.
    TQAsyncLoader::shared()->loadNow(knight);
    director.step();
    EXPECT_EQ(widget->getArmature(), nullptr);
    EXPECT_EQ(widget->getPendingLoads(), 1);
    TQAsyncLoader::shared()->loadNow(ghost);
    director.step();
    ASSERT_NE(widget->getArmature(), nullptr);
    EXPECT_EQ(widget->getArmature()->getName(), "ghost");
    // A single child shows that the knight was never built and then replaced; likewise the load
    // end is reported once, not once per request.
    EXPECT_EQ(widget->getChildrenCount(), 1u);
    EXPECT_EQ(recorder.log, std::vector<std::string>{"load end"});
}

TEST_F(TQArmatureTest, ARebuildKeepsScaleMirrorAndPositionAndReplaysTheNameOverTheIndex)
{
    TQArmature* widget = attached("knight");
    arrive();
    widget->setTowardX(true);
    // The scale is set on the figure behind the widget's back, so the rebuild can only know it by
    // reading it from the old figure before replacing it.
    widget->getArmature()->setScaleY(2);
    widget->setBindingPoint(Point(30, 40));
    widget->play("idle", 1);
    // The index starts "attack" at once but does not erase the stored name. Both are kept, and
    // after the rebuild the name decides: "idle" plays, not movement 0.
    widget->playByIndex(0, 0);
    EXPECT_EQ(playing(widget), "attack");
    EXPECT_EQ(widget->getAnimationName(), "idle");
    EXPECT_EQ(widget->getAnimationIndex(), 0);
    widget->setArmatureName("ghost");
    arrive();
    Armature* figure = widget->getArmature();
    ASSERT_EQ(figure->getName(), "ghost");
    EXPECT_EQ(figure->getScaleX(), -0.5f);
    EXPECT_EQ(figure->getScaleY(), 2);
    EXPECT_EQ(figure->getPosition(), Point(30, 40));
    EXPECT_EQ(playing(widget), "idle");
    // The size is the exception among the kept values: it follows the new figure, although the old
    // scales were carried over.
    EXPECT_EQ(widget->getContentSize(), Size(40, 40));
}

TEST_F(TQArmatureTest, AStoredIndexIsReplayedWhenNoNameIsStored)
{
    TQArmature* widget = attached("ghost");
    // Index 1 is the ghost's "float". The null play after it must neither store a name nor wipe
    // the index, otherwise nothing would start on arrival.
    widget->playByIndex(1);
    widget->play(nullptr); // ignored
    arrive();
    EXPECT_EQ(playing(widget), "float");
    EXPECT_EQ(widget->getAnimationName(), "");
}

TEST_F(TQArmatureTest, SelectorsHandlersAndSpeedAreHandedToEveryFigureAndZeroHandlersIgnored)
{
    TQArmature* widget = attached("knight");
    const int complete = scripts.newHandler(), frame = scripts.newHandler();
    widget->luaSetSelectorOnComplete(complete);
    // Zero does not clear the handler: the checks after arrival still find the one set in the line
    // before.
    widget->luaSetSelectorOnComplete(0);
    widget->luaSetSelectorOnDrawFrame(frame);
    widget->setSelectorOnComplete(&recorder, callFuncSelector(&Recorder::onComplete));
    widget->setSelectorOnComplete(nullptr, nullptr); // both are needed
    widget->setSelectorOnDrawFrame(&recorder, callFuncSelector(&Recorder::onFrame));
    widget->setAnimationScale(2);
    widget->play("attack", 0);
    arrive();
    ArmatureAnimation* animation = widget->getAnimation();
    EXPECT_EQ(animation->getScriptCompleteHandler(), complete);
    EXPECT_EQ(animation->getScriptFrameHandler(), frame);
    EXPECT_EQ(animation->getSpeedScale(), 2);
    // The arrival has already logged its load end, so both logs are emptied to leave only what the
    // eight steps produce.
    recorder.log.clear();
    scripts.clearCalls();
    // Eight frames are 8 / 60 = 0.1333 s, doubled by the speed scale. The object selectors and the
    // script handlers are heard side by side, and the frame handler's last argument is the frame's
    // index.
    director.step(8); // 0.2667 s at 2: both frames and the end
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"frame", "frame", "complete"}));
    EXPECT_EQ(scripts.calls(), (std::vector<std::string>{"callHandlerWithInt(" + std::to_string(frame) + ",0)",
                                                         "callHandlerWithInt(" + std::to_string(frame) + ",1)",
                                                         "callHandlerWithInt(" + std::to_string(complete) + ",0)"}));
    // Handed to the next figure too, and never released by the widget.
    widget->setArmatureName("ghost");
    arrive();
    EXPECT_EQ(widget->getAnimation()->getScriptCompleteHandler(), complete);
    EXPECT_EQ(widget->getAnimation()->getSpeedScale(), 2);
    // Removal and the drained pool end the widget, so the handlers being live afterwards shows
    // that whoever created them still has to release them. The load-end handler is different: the
    // widget releases that one when it is replaced.
    widget->removeFromParentAndCleanup(true);
    AutoreleasePool::shared().drain();
    EXPECT_TRUE(scripts.isLive(complete));
    EXPECT_TRUE(scripts.isLive(frame));
}

TEST_F(TQArmatureTest, TheLuaLoadEndHandlerFiresAtOnceOnceShownAndTheOldOneIsReleased)
{
    TQArmature* widget = attached("knight");
    const int first = scripts.newHandler();
    widget->luaSetSelectorOnLoadEnd(first);
    arrive();
    EXPECT_EQ(scripts.calls().back(), "callHandlerWithInt(" + std::to_string(first) + ",5)");
    const int second = scripts.newHandler();
    // The figure is already shown, so no arrival is coming to report. The setter calls the new
    // handler itself, after which no step is needed before the check.
    widget->luaSetSelectorOnLoadEnd(second);
    EXPECT_FALSE(scripts.isLive(first));
    EXPECT_EQ(scripts.calls().back(), "callHandlerWithInt(" + std::to_string(second) + ",5)");
    recorder.log.clear();
    widget->setSelectorOnLoadEnd(&recorder, callFuncSelector(&Recorder::onLoadEnd));
    EXPECT_EQ(recorder.log, std::vector<std::string>{"load end"});
}

TEST_F(TQArmatureTest, AFailedLoadStillCountsDownAndALaterLoadBuilds)
{
    TQArmature* widget = attached("knight");
    // A failure must lower the count like a success. If it stayed at 1, the ghost's arrival would
    // not be the last one and no figure would ever be built.
    TQAsyncLoader::shared()->failNow(waitingRequest(0));
    director.step();
    EXPECT_EQ(widget->getPendingLoads(), 0);
    EXPECT_EQ(widget->getArmature(), nullptr);
    EXPECT_TRUE(widget->setArmatureName("ghost"));
    arrive();
    ASSERT_NE(widget->getArmature(), nullptr);
    EXPECT_EQ(widget->getArmature()->getName(), "ghost");
}

TEST_F(TQArmatureTest, MissingFilesGiveAnEmptyWidget)
{
    // A name without files still gives a widget and leaves no load pending; only a null name makes
    // create return null.
    TQArmature* widget = attached("nobody");
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getPendingLoads(), 0);
    EXPECT_FALSE(widget->setArmatureName("../Armature/knight"));
    EXPECT_EQ(TQArmature::create(nullptr), nullptr);
    EXPECT_EQ(widget->getMovementCount(), 0);
    // This call and the two after it reach a widget without a figure. They are expected to do
    // nothing, and the test would fail only by breaking down in them.
    widget->setBindingPoint(Point(1, 1)); // nothing to place yet
    widget->addDisplay("body", "knight-arm.png");
    widget->pause();
    EXPECT_TRUE(widget->isKindOfClass(&TQArmature::classTQArmature));
    EXPECT_STREQ(widget->getRuntimeClass()->m_name, "TQArmature");
}

TEST_F(TQArmatureTest, BoneDisplaysAreAddedAndSwitchedOnTheShownFigure)
{
    TQArmature* widget = attached("knight");
    arrive();
    // The new display goes in at index 1, and the switch to it is a separate call.
    widget->addDisplay("body", "knight-arm.png", 1);
    widget->changeDisplayByIndex("body", 1);
    Bone* body = widget->getArmature()->getBone("body");
    EXPECT_EQ(body->getDisplayIndex(), 1);
    EXPECT_TRUE(body->getDisplay()->isFrameDisplayed(
        ArmatureDataManager::sharedArmatureDataManager()->spriteFrameByName("knight-arm.png")));
    // An unknown bone name is passed over, and the colour set next still reaches the display that
    // the body bone is showing.
    widget->changeDisplayByIndex("nobody", 0);
    widget->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(body->getDisplay()->getColor(), Color3B(1, 2, 3));
}

TEST_F(TQArmatureTest, AWidgetRemovedByItsOwnHandlerLeavesTheFigureReportingToNobody)
{
    TQArmature* widget = attached("knight");
    widget->play("idle");
    arrive();
    struct Remover : EngineObject {
        TQArmature* widget = nullptr;
        // The widget is taken away in the middle of its own figure's frame event, while the
        // animation that made the call is still running.
        void onFrame() { widget->removeFromParentAndCleanup(true); }
    };
    auto* remover = new Remover();
    remover->widget = widget;
    // The selector is set after the arrival, so it has to be passed to the figure already on show
    // and not only to later ones.
    widget->setSelectorOnDrawFrame(remover, callFuncSelector(&Remover::onFrame));
    widget->retain(); // to look at it afterwards
    director.step(2);
    EXPECT_EQ(widget->getParent(), nullptr);
    widget->release();
    AutoreleasePool::shared().drain();
    // The widget has gone by now, and these frames let anything still ticking try to report to it.
    // The remover is released only afterwards, since it was the target of those reports.
    director.step(40);
    remover->release();
}
