// The busy overlay with injected touches on drawn frames: what it keeps from every other widget, its timed close
// and its restart, its text, a scene change, the spinner of an initialised indicator, and the rule that one
// initialised indicator lives at a time.
#include "Director.h"
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "Layer.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TQActivityIndicator.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQButton.h"
#include "TQLabel.h"
#include "TQScrollBox.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"
#include "TouchDispatcher.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace TQEngine;

namespace {

// The busy spinner: two 16x16 frames of 0.1 s.
void writeSpinner(const TempResourceRoots& roots)
{
    // Both rectangles in the list below tile this sheet exactly: 16 + 16 = 32 wide and 16 high.
    // The picture is one flat colour, so the two frames look alike and tests can tell them apart
    // only by position or index.
    roots.writePng("common/animation/spin.png", 32, 16, [](int, int) { return 0x20c0ffffu; });
    roots.writeResource("common/animation/58010.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>animations</key><dict><key>58010</key><dict>
<key>frameDuration</key><real>0.1</real>
<key>frames</key><array>
<dict><key>rect</key><string>{{0,0},{16,16}}</string></dict>
<dict><key>rect</key><string>{{16,0},{16,16}}</string></dict>
</array>
<key>picture</key><string>spin.png</string>
</dict></dict></dict></plist>
)");
}

// A targeted delegate served right after the smallest priority, counting the touches it is offered.
struct EagerLayer : Layer {
    // The indicator has to be served ahead of INT_MIN + 1 for this layer to miss a touch, so a
    // count of zero shows more than a silent button does.
    void registerWithTouchDispatcher() override
    {
        Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, INT_MIN + 1, true);
    }
    // Answering true claims the touch. While the layer is enabled it would therefore take a tap
    // meant for the button, which is why a test disables it before tapping for real.
    bool ccTouchBegan(Touch*, TouchEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Member order matters here: the finger is built from the director and the click handler comes
// from the engine, so both must be declared after what they use.
struct TQActivityIndicatorTest : ::testing::Test {
    void SetUp() override
    {
        // The files have to exist before any test initialises an indicator, because init fails
        // when the spinner cannot be read.
        writeSpinner(roots);
        scene = director.runScene();
        button = TQButton::button();
        button->setContentSize(Size(100, 40));
        button->setPosition(100, 100);
        button->luaSetSelectorOnClicked(clicked);
        scene->addChild(button);
        director.step();
    }
    void TearDown() override
    {
        // These singletons outlive a single test, so they are purged here. TearDown runs before
        // the fixture's members are destroyed, so the director and the engine are still there
        // while the indicator closes itself.
        TQActivityIndicator::purgeSingleton();
        TQAnimationFactory::purgeSingleton();
        TextureCache::purgeSharedTextureCache();
    }
    // The comma after the handler number closes the prefix, so handler 1 does not also count the
    // calls of handler 12.
    int clicks() const { return engine.countCalls("callHandlerWithInt(" + std::to_string(clicked) + ","); }
    void tapButton()
    {
        // The point is the middle of the button: 100 + 100 / 2 = 150 across and 100 + 40 / 2 = 120
        // up.
        finger.press(150, 120);
        finger.lift(150, 120);
    }
    // Frames of 1/60 s up to the time (seconds) since the clock started.
    void stepUntil(float seconds)
    {
        // Adding a half rounds to the nearest frame. Only the difference is stepped: going from 1
        // s to 3.5 s runs 210 - 60 = 150 frames. Frames run by other means must be added to the
        // counter by the test, and the time asked for must not lie behind it.
        const int frame = static_cast<int>(seconds * 60 + 0.5f);
        director.step(frame - frames);
        frames = frame;
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    RecordingScriptEngine engine;
    WorldTouch finger{director};
    Scene* scene = nullptr;
    TQButton* button = nullptr;
    int clicked = engine.newHandler();
    int frames = 0;
};

TEST_F(TQActivityIndicatorTest, TheSharedIndicatorIsBareAndAnswersTQNodesRecord)
{
    TQActivityIndicator* shared = TQActivityIndicator::getSingleton();
    EXPECT_EQ(shared, TQActivityIndicator::getSingleton());
    EXPECT_EQ(shared, TQActivityIndicator::_singleton);
    EXPECT_EQ(nullptr, shared->getAnimation());
    EXPECT_EQ(Size(0, 0), shared->getContentSize());
    EXPECT_EQ(&TQNode::classTQNode, shared->getRuntimeClass());
    // The count is taken before show adds the indicator to the scene, so it is the number that
    // must come back after the purge.
    const unsigned int children = scene->getChildrenCount();
    shared->show(2);
    EXPECT_EQ(scene, shared->getParent());
    EXPECT_EQ(INT_MAX, shared->getZOrder());
    TQActivityIndicator::purgeSingleton();
    EXPECT_EQ(nullptr, TQActivityIndicator::_singleton);
    // A shown one is closed before it goes, so the scene keeps no freed node.
    EXPECT_EQ(children, scene->getChildrenCount());
    // The two seconds asked for are 120 frames. One more gives a timed close that had survived the
    // purge the chance to run on the deleted indicator.
    director.step(121);
    EXPECT_EQ(children, scene->getChildrenCount());
}

TEST_F(TQActivityIndicatorTest, WhileShownNoButtonScrollBoxOrEagerDelegateSeesATouch)
{
    TQScrollBox* box = TQScrollBox::boxWithWidthHeight(320, 100);
    box->setPosition(Point(250, 200));
    scene->addChild(box);
    // The content is larger than the 320x100 view in both directions, so the diagonal drag below
    // would move the offset if the box received it.
    box->setContentSize(Size(640, 300));
    auto* eager = new EagerLayer();
    scene->addChild(eager);
    eager->release();
    eager->setIsTouchEnabled(true);
    // The offset is read after the box has had frames to settle, so a later difference could only
    // come from the drag.
    director.step(20);
    const Point offset = box->getOffset();

    TQActivityIndicator* busy = TQActivityIndicator::getSingleton();
    busy->show(10);
    director.step();
    tapButton();
    finger.press(400, 250);
    finger.move(360, 280);
    finger.lift(360, 280);
    // A click or a glide that starts after the lift would show up in these frames, not just one
    // that happens during the gesture.
    director.step(30);
    EXPECT_EQ(0, clicks());
    EXPECT_EQ(offset, box->getOffset());
    EXPECT_EQ(0, eager->began);

    busy->close();
    EXPECT_EQ(nullptr, busy->getParent());
    director.step();
    // The layer stands before the button in the touch order and claims what it is offered, so it
    // has to step aside for the tap to prove that the button works again.
    eager->setIsTouchEnabled(false);
    tapButton();
    EXPECT_EQ(1, clicks());
}

TEST_F(TQActivityIndicatorTest, ShowingAgainKeepsItForTheSecondsFromTheSecondShow)
{
    TQActivityIndicator* busy = TQActivityIndicator::getSingleton();
    // The first show alone would end at frame 180. The second, at frame 60, moves the end to frame
    // 240, so the checks at frame 210 (still shown) and frame 246 (gone) lie on either side of the
    // new end.
    busy->show(3);
    stepUntil(1);
    busy->show(3);
    stepUntil(3.5f);
    tapButton();
    // The press and the lift of the tap ran a frame each. With them counted the clock stands at
    // 212, and the next call steps 34 frames to reach 246.
    frames += 2;
    EXPECT_EQ(0, clicks());
    EXPECT_EQ(scene, busy->getParent());
    stepUntil(4.1f);
    EXPECT_EQ(nullptr, busy->getParent());
    EXPECT_FALSE(busy->getIsTouchEnabled());
    tapButton();
    EXPECT_EQ(1, clicks());
}

TEST_F(TQActivityIndicatorTest, CloseOnAHiddenIndicatorDoesNothingAndShowWithoutASceneNeither)
{
    TQActivityIndicator* busy = TQActivityIndicator::getSingleton();
    // This first close comes before any show, so there is neither a parent nor a timer to undo.
    busy->close();
    EXPECT_EQ(nullptr, busy->getParent());
    busy->show(1);
    busy->close();
    // The timed close was cancelled with it.
    EXPECT_FALSE(Scheduler::sharedScheduler()->isScheduled(
        scheduleSelector(&TQActivityIndicator::closeAfter30Second), busy));
    busy->close();
    EXPECT_EQ(nullptr, busy->getParent());
}

TEST(TQActivityIndicatorWithoutSceneTest, ShowDoesNothingWithoutARunningScene)
{
    // No scene is run on this director, which is the whole condition under test. Being outside the
    // fixture, the test also has to purge the singleton itself at the end.
    HeadlessDirector director;
    TQActivityIndicator* busy = TQActivityIndicator::getSingleton();
    busy->showWithText("Wait", 3);
    EXPECT_EQ(nullptr, busy->getParent());
    EXPECT_FALSE(busy->getIsTouchEnabled());
    // The label is missing although a text was given: the call gives up before it makes anything,
    // rather than preparing a label for later.
    EXPECT_EQ(nullptr, busy->getLabel());
    EXPECT_FALSE(Scheduler::sharedScheduler()->isScheduled(
        scheduleSelector(&TQActivityIndicator::closeAfter30Second), busy));
    TQActivityIndicator::purgeSingleton();
}

TEST_F(TQActivityIndicatorTest, ATextShowsAndAnEmptyTextTakesItAway)
{
    FrameCapture capture;
    TQActivityIndicator* busy = TQActivityIndicator::getSingleton();
    busy->showWithText("Wait", 5);
    director.step();
    TQLabel* label = busy->getLabel();
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("Wait", label->getText());
    EXPECT_EQ(busy, label->getParent());
    const Size window = director.director()->getWinSize();
    EXPECT_EQ(Point(window.width / 2, window.height / 2 - 20), label->getPosition());
    EXPECT_EQ(Point(0.5f, 0.5f), label->getAnchorPoint());
    // The text's four glyphs and nothing else textured: the bare indicator has no spinner.
    EXPECT_EQ(4, capture.recorder().count(DrawCommand::TexturedQuad));

    busy->showWithText("", 5);
    director.step();
    // An empty text only detaches the label. The indicator keeps the object, so the pointer stays
    // usable here and the next text puts the same label back.
    EXPECT_EQ(label, busy->getLabel());
    EXPECT_EQ(nullptr, label->getParent());
    EXPECT_EQ(0, capture.recorder().count(DrawCommand::TexturedQuad));
    busy->showWithText("Again", 5);
    EXPECT_EQ(busy, label->getParent());
    EXPECT_STREQ("Again", label->getText());
}

TEST_F(TQActivityIndicatorTest, ASceneChangeTakesItAwayAndItShowsAgainOnTheNewScene)
{
    TQActivityIndicator* busy = TQActivityIndicator::getSingleton();
    busy->show(10);
    Scene* next = Scene::node();
    director.director()->replaceScene(next);
    // The ten seconds are far from over after two frames, so it is the change of scene and not the
    // timer that removes the indicator.
    director.step(2);
    EXPECT_EQ(nullptr, busy->getParent());
    busy->show(10);
    EXPECT_EQ(next, busy->getParent());
    // The fixture's button belongs to the old scene, so the new one needs its own. It shares the
    // click handler, which lets clicks() count it.
    TQButton* other = TQButton::button();
    other->setContentSize(Size(100, 40));
    other->setPosition(100, 100);
    other->luaSetSelectorOnClicked(clicked);
    next->addChild(other);
    director.step();
    tapButton();
    EXPECT_EQ(0, clicks());
    busy->close();
    director.step();
    tapButton();
    EXPECT_EQ(1, clicks());
}

TEST_F(TQActivityIndicatorTest, AnInitialisedIndicatorDrawsItsSpinnerAboveTheMiddle)
{
    FrameCapture capture;
    // This instance is made with new and is separate from the shared one. The test owns its first
    // reference, and the scene adds another only while it is shown.
    auto* busy = new TQActivityIndicator();
    ASSERT_TRUE(busy->init());
    ASSERT_NE(nullptr, busy->getAnimation());
    EXPECT_TRUE(busy->getAnimation()->isStarted());
    busy->show(5);
    director.step(2);
    const Size window = director.director()->getWinSize();
    EXPECT_EQ(window, busy->getContentSize());
    EXPECT_EQ(Point(window.width / 2, window.height / 2 - 30), busy->getAnimation()->getPosition());
    // The spinner's frame centred there, in the owner's box measured down from its top.
    const DrawCommand& last = capture.recorder().commands().back();
    // The indicator has the highest z order, so its spinner is the last thing drawn. A height of h
    // / 2 - 30 measured from the top is h / 2 + 30 from the bottom, and half of the 16-pixel frame
    // comes off both coordinates to give the corner.
    ASSERT_EQ(DrawCommand::TexturedQuad, last.kind);
    EXPECT_EQ(Point(window.width / 2 - 8, window.height / 2 + 30 - 8), last.points.at(1));
    busy->close();
    busy->release();
}

TEST_F(TQActivityIndicatorTest, OnlyTheEndOfTheInitialisedIndicatorLetsAnotherInitialise)
{
    auto* first = new TQActivityIndicator();
    ASSERT_TRUE(first->init());
    auto* second = new TQActivityIndicator();
    // A refused init leaves the object usable: the same second indicator is tried again below and
    // succeeds once the first is gone.
    EXPECT_FALSE(second->init());
    // The bare shared indicator going does not count.
    TQActivityIndicator::getSingleton();
    TQActivityIndicator::purgeSingleton();
    director.step();
    auto* third = new TQActivityIndicator();
    EXPECT_FALSE(third->init());
    // Ending an indicator whose init was refused must not free the place that the first still
    // holds, which the next attempt by the second checks.
    third->release();
    director.step();
    EXPECT_FALSE(second->init());
    // A new node is held by its clean-up check until the next tick.
    first->release();
    director.step();
    EXPECT_TRUE(second->init());
    second->release();
}

TEST_F(TQActivityIndicatorTest, InitFailsWithoutTheSpinner)
{
    // Dropping the factory before the list is overwritten makes sure that init has to read the
    // broken file instead of using animations loaded earlier.
    TQAnimationFactory::purgeSingleton();
    roots.writeResource("common/animation/58010.plist", "not a property list");
    auto* busy = new TQActivityIndicator();
    EXPECT_FALSE(busy->init());
    EXPECT_EQ(nullptr, busy->getAnimation());
    busy->release();
    director.step();
    // No initialised indicator was left behind.
    writeSpinner(roots);
    // The factory is not purged a second time, so this success also shows that the failed read was
    // not remembered.
    auto* next = new TQActivityIndicator();
    EXPECT_TRUE(next->init());
    next->release();
}

} // namespace
