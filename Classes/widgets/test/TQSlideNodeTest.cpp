// The guide overlay: its layout around the target and its pulses, the hint bubble, the touches it reports and
// swallows, the windows and message boxes it closes, its end with the target and the buttons it blocks, and the
// bare touch reporter.
#include "TQSlideNode.h"

#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "RecordingScriptEngine.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQDragNode.h"
#include "TQImage.h"
#include "TQMessageBox.h"
#include "TQNavigationController.h"
#include "TQText.h"
#include "TQWindow.h"
#include "TQWindowController.h"
#include "TouchSet.h"
#include "WidgetArt.h"
#include "WindowSkins.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// The overlay does its periodic work once in this many frames, a tenth of a second at 60 frames a
// second. Tests that wait for a tick step by this number.
constexpr int kTickFrames = 6;
// The debounce of a button between two presses.
constexpr int kDebounceFrames = 31;
// Where the marker and the pointer holder wait until they are placed: -100 design units on both
// axes, at 1.171875 points to the unit.
const Point kOffScreen(-117.1875f, -117.1875f);

// A node behind the overlay that counts the touches that reach it.
struct TouchCounter : TQNode {
    static TouchCounter* counter() { return autoreleasedAfterInit(new TouchCounter()); }
    bool init() override
    {
        if (!TQNode::init())
            return false;
        setIsTouchEnabled(true);
        return true;
    }
    // Adds one for a call with at least one touch in it, however many touches the set holds. Moves
    // and lifts are not counted.
    void ccTouchesBegan(TouchSet* touches, TouchEvent*) override { reached += touches && !touches->empty(); }
    int reached = 0;
};

void expectPoint(const Point& actual, const Point& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

struct SlideNodeTest : PoolDrainingTest {
    void SetUp() override
    {
        // The pictures must be on disk before the buttons and the overlays that load them are
        // made.
        widgetart::writePictures(skins.roots(), widgetart::guidePictures());
        widgetart::writePictures(skins.roots(), widgetart::messageBoxPictures());
        // A picture of 200 by 80 pixels makes a button of 100 by 40 points, which is the size the
        // guide rectangle is checked against.
        skins.roots().writePng("img/target.png", 200, 80, [](int, int) { return 0xc08040ffu; });
        scene = TQBaseScene::scene();
        director.runScene(scene);
        ui = scene->getUINode();
        // Added before the buttons and any overlay, so it lies beneath them and sees a touch only
        // when what lies above lets it through.
        behind = TouchCounter::counter();
        ui->addChild(behind);
        // The target touches the left edge of the screen, which leaves no room for a left shade.
        // The other button covers x from 400 to 500, so a tap at (450, 120) hits it and misses the
        // target.
        target = button(Point(0, 100), targetClicked);
        other = button(Point(400, 100), otherClicked);
    }

    TQButton* button(const Point& position, int handler)
    {
        TQButton* made = TQButton::button();
        made->setBackgroundImage("img/target.png");
        made->setPosition(position);
        made->luaSetSelectorOnClicked(handler);
        ui->addChild(made);
        return made;
    }

    // Gives null, and adds nothing to the scene, when the overlay refuses to be made. Callers that
    // need one assert on the result first.
    TQSlideNode* guide(int direction = 2, const char* hint = "hint")
    {
        TQSlideNode* overlay = TQSlideNode::newGuideNode(target, direction, hint, Point(300, 200));
        if (overlay) {
            overlay->luaSetSlide(slide);
            ui->addChild(overlay);
        }
        return overlay;
    }

    void tap(float x, float y)
    {
        finger.press(x, y);
        finger.lift(x, y);
        // Waits out the button's debounce, so that a second tap that gives no click was refused
        // for another reason.
        director.step(kDebounceFrames);
    }

    // The comma after the number keeps handler 1 from also counting the calls of handler 12.
    int clicks(int handler) const { return scripts.countCalls("callHandlerWithInt(" + std::to_string(handler) + ","); }

    // The arguments of the slide handler's calls, in order, without the handler number and the
    // closing bracket: with handler 1, "callHandlerWithThreeInts(1,0,300,300)" becomes
    // "0,300,300".
    std::vector<std::string> slideCalls() const
    {
        std::vector<std::string> calls;
        const std::string prefix = "callHandlerWithThreeInts(" + std::to_string(slide) + ",";
        for (const std::string& call : scripts.calls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
        return calls;
    }

    static TQNode* child(TQSlideNode* overlay, int tag) { return dynamic_cast<TQNode*>(overlay->getChildByTag(tag)); }

    RecordingScriptEngine scripts;
    // The handler numbers come from scripts, which must therefore be declared above them. The
    // finger needs the director in the same way.
    int slide = scripts.newHandler();
    int targetClicked = scripts.newHandler();
    int otherClicked = scripts.newHandler();
    WindowSkins skins;
    HeadlessDirector director;
    WorldTouch finger{director};
    TQBaseScene* scene = nullptr;
    TQNode* ui = nullptr;
    TouchCounter* behind = nullptr;
    TQButton* target = nullptr;
    TQButton* other = nullptr;
};

TEST_F(SlideNodeTest, TheShadesFrameTheTargetAndTheirAlphaRisesOverTheFirstTicks)
{
    TQSlideNode* overlay = guide();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->getIsIntercept());
    // The marker is still parked here, as no tick has run yet; the first tick brings it to the
    // middle of the target.
    expectPoint(child(overlay, TQSlideNode::kMarker)->getPosition(), kOffScreen);
    EXPECT_EQ(overlay->getGuideRect(), Rect(0, 100, 100, 40));
    struct Shade {
        int tag;
        Rect rect;
    };
    // The target covers x 0 to 100 and y 100 to 140 of a screen of 667 by 375. So the shade above
    // is 375 - 140 = 235 high, the one on the right is 667 - 100 = 567 wide, and the one below is
    // 100 high. Above and below span the full width, and left and right fill only the target's
    // band.
    const Shade shades[] = {{TQSlideNode::kShadeAbove, Rect(0, 140, 667, 235)},
                            {TQSlideNode::kTint, Rect(0, 100, 100, 40)},
                            {TQSlideNode::kShadeRight, Rect(100, 100, 567, 40)},
                            {TQSlideNode::kShadeBelow, Rect(0, 0, 667, 100)}};
    // The black shades reach their full alpha of 200 at the second tick and stay there, while the
    // tint over the target gains 10 a tick: 10, 20, 30.
    const int shadeAlpha[] = {100, 200, 200};
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        director.step(kTickFrames);
        // At the left edge the left shade has no width.
        EXPECT_FALSE(child(overlay, TQSlideNode::kShadeLeft)->getIsVisible());
        for (const Shade& shade : shades) {
            TQNode* node = child(overlay, shade.tag);
            EXPECT_TRUE(node->getIsVisible()) << shade.tag;
            EXPECT_EQ(Rect(node->getPosition(), node->getContentSize()), shade.rect) << shade.tag;
            const Color4B colour = node->getBackgroundColor();
            if (shade.tag == TQSlideNode::kTint)
                EXPECT_EQ(std::vector<int>({colour.r, colour.g, colour.b, colour.a}),
                          std::vector<int>({33, 33, 33, 10 * (tick + 1)}));
            else
                EXPECT_EQ(std::vector<int>({colour.r, colour.g, colour.b, colour.a}),
                          std::vector<int>({0, 0, 0, shadeAlpha[tick]}));
        }
        expectPoint(child(overlay, TQSlideNode::kMarker)->getPosition(), Point(50, 120));
    }
}

TEST_F(SlideNodeTest, ThePointerStandsAtTheSideOfItsDirectionTurnedAndBobbing)
{
    struct Case {
        int direction;
        Point holder;
        float rotation;
        Point bob;
    };
    // For the target at (0, 100) sized 100 by 40, directions 1 to 4 put the holder at the middle
    // of the top, bottom, left and right edge, and the bob leads away from the target. Direction 9
    // stands for any number outside these: the holder stays parked and the pointer neither turns
    // nor moves.
    const Case cases[] = {{1, Point(50, 140), 0, Point(0, 11)},   {2, Point(50, 100), 180, Point(0, -11)},
                          {3, Point(0, 120), -90, Point(-11, 0)}, {4, Point(100, 120), 90, Point(11, 0)},
                          {9, kOffScreen, 0, Point(0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        TQSlideNode* overlay = guide(c.direction);
        ASSERT_NE(overlay, nullptr);
        TQNode* holder = child(overlay, TQSlideNode::kPointerHolder);
        ASSERT_EQ(holder->getChildren()->count(), 1u);
        auto* pointer = dynamic_cast<TQImage*>(holder->getChildren()->objectAtIndex(0));
        ASSERT_NE(pointer, nullptr);
        // The anchor is the middle of the bottom edge, so the pointer turns about that point and
        // keeps it on the target's edge at any rotation.
        EXPECT_EQ(pointer->getAnchorPoint(), Point(0.5f, 0));
        EXPECT_FLOAT_EQ(pointer->getRotation(), c.rotation);
        // Out over half a second, and back over the next.
        director.step(30);
        expectPoint(holder->getPosition(), c.holder);
        expectPoint(pointer->getPosition(), c.bob, 0.5f);
        // The marker grows by a half in the same time.
        EXPECT_NEAR(child(overlay, TQSlideNode::kMarker)->getScaleX(), 1.5f, 0.02f);
        director.step(30);
        expectPoint(pointer->getPosition(), Point(0, 0), 0.5f);
        // Takes this round's overlay away so that the next case starts with a single one.
        overlay->removeFromParentAndCleanup(true);
    }
}

TEST_F(SlideNodeTest, TheHintWidthStaysBetweenFortyAndAHundredFiftyDesignUnits)
{
    // One design unit is 1.171875 points, and the width is cut to a whole number: 40 units are
    // 46.875 and give 46, 150 units are 175.78 and give 175.
    const std::pair<const char*, unsigned int> cases[] = {
        {"a", 46}, {"A hint far longer than the bubble may ever grow, whatever the font", 175}};
    for (const auto& [hint, width] : cases) {
        SCOPED_TRACE(hint);
        TQSlideNode* overlay = guide(2, hint);
        ASSERT_NE(overlay, nullptr);
        TQDragNode* bubble = nullptr;
        for (EngineObject* item : overlay->getChildren()->data())
            if (auto* found = dynamic_cast<TQDragNode*>(item))
                bubble = found;
        ASSERT_NE(bubble, nullptr);
        TQText* text = nullptr;
        TQImage* portrait = nullptr;
        for (EngineObject* item : bubble->getChildren()->data()) {
            // Keeps the first text and the first image found, so later children of the same kind
            // do not replace them.
            text = text ? text : dynamic_cast<TQText*>(item);
            portrait = portrait ? portrait : dynamic_cast<TQImage*>(item);
        }
        ASSERT_TRUE(text && portrait);
        EXPECT_EQ(text->getWidth(), width);
        // The height depends on the font, so it is measured, and the bubble's size and the text's
        // place are checked relative to it. The fixed parts are design units again: 20 units are
        // 23.4375 points and 35 units are 41.015625.
        const float h = static_cast<float>(text->getTextHeight());
        EXPECT_GT(h, 0);
        expectPoint(text->getPosition(), Point(93.75f, h + 23.4375f));
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, width + 99.609375f);
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, h + 41.015625f);
        EXPECT_EQ(bubble->getPosition(), Point(300, 200));
        EXPECT_TRUE(bubble->getFrameVisibled());
        EXPECT_FLOAT_EQ(portrait->getScale(), 0.7f);
        EXPECT_FLOAT_EQ(portrait->getPosition().x, -58.59375f);
        overlay->removeFromParentAndCleanup(true);
    }
}

TEST_F(SlideNodeTest, ATouchOnTheTargetPassesAndOneOutsideIsReportedAndSwallowedWhileIntercepting)
{
    TQSlideNode* overlay = guide();
    ASSERT_NE(overlay, nullptr);
    director.step();
    tap(50, 120);
    EXPECT_EQ(clicks(targetClicked), 1);
    EXPECT_TRUE(slideCalls().empty());
    // The touch on the target clicked the button without a report to the slide handler, and it
    // went no further down.
    EXPECT_EQ(behind->reached, 0);

    tap(300, 300);
    // The first number is the phase, 0 for a press, 1 for a move and 2 for a lift; the touch's x
    // and y follow.
    EXPECT_EQ(slideCalls(), (std::vector<std::string>{"0,300,300", "2,300,300"}));
    EXPECT_EQ(behind->reached, 0);
    overlay->setIsIntercept(false);
    // Drops the calls of the tap above, so the next list holds just the three phases of the new
    // touch.
    scripts.clearCalls();
    finger.press(300, 300);
    finger.move(310, 290);
    finger.lift(310, 290);
    EXPECT_EQ(slideCalls(), (std::vector<std::string>{"0,300,300", "1,310,290", "2,310,290"}));
    // One for the whole gesture, since the counter listens to the press alone. With interception
    // off the touch is still reported, and is then passed on.
    EXPECT_EQ(behind->reached, 1);
}

TEST_F(SlideNodeTest, ABareOverlayReportsEveryTouchAndSwallowsNone)
{
    TQSlideNode* overlay = TQSlideNode::newSlideNode();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->getIsIntercept());
    // With an empty rectangle there is no target to spare, so a touch on the button is reported
    // and still clicks it.
    EXPECT_EQ(overlay->getGuideRect(), Rect(0, 0, 0, 0));
    overlay->luaSetSlide(slide);
    ui->addChild(overlay);
    director.step();
    tap(50, 120);
    EXPECT_EQ(slideCalls(), (std::vector<std::string>{"0,50,120", "2,50,120"}));
    EXPECT_EQ(clicks(targetClicked), 1);
    // More than three ticks pass, to show that having no target from the start does not make the
    // overlay remove itself.
    director.step(20);
    EXPECT_EQ(overlay->getParent(), ui);
}

TEST_F(SlideNodeTest, AWindowAboveTheTargetsWindowAndAMessageBoxCloseAtTheNextTick)
{
    // Puts a new window on top of the navigation stack and gives it back; the tag tells the two
    // windows apart.
    auto pushed = [&](int tag) {
        TQWindow* window = TQWindow::window();
        window->setContentSize(Size(200, 100));
        window->setTag(tag);
        scene->getNavigationController()->pushWindowController(TQWindowController::controllerWithWindow(window),
                                                               NavigateStyleNull);
        return window;
    };
    TQWindow* below = pushed(1);
    // Moving the button between parents drops the old parent's reference, which could destroy it
    // before the window takes it, so the test holds one across the move.
    target->retain();
    target->removeFromParentAndCleanup(false);
    below->addChild(target);
    target->release();
    TQWindow* above = pushed(2);
    // The window, and the box below, are retained because they are asked for their parent after
    // they were closed.
    above->retain();
    TQSlideNode* overlay = guide();
    ASSERT_NE(overlay, nullptr);
    TQMessageBox* box = TQMessageBox::newMessageBox("covering");
    ASSERT_NE(box, nullptr);
    box->retain();
    // The first tick closes the upper window and leaves the box, and the second closes the box.
    // The window that holds the target outlasts both.
    director.step(kTickFrames);
    EXPECT_EQ(above->getParent(), nullptr);
    EXPECT_EQ(box->getParent(), ui);
    EXPECT_EQ(below->getParent(), ui);
    director.step(kTickFrames);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(below->getParent(), ui);
    EXPECT_EQ(overlay->getParent(), ui);
    above->release();
    box->release();
}

TEST_F(SlideNodeTest, TheGuideBlocksButtonsAfterOneClickUntilItsTargetGoes)
{
    TQSlideNode* overlay = guide();
    ASSERT_NE(overlay, nullptr);
    overlay->retain();
    // With interception on, a tap outside the target would be swallowed and never reach the other
    // button, and the block could not be seen.
    overlay->setIsIntercept(false);
    director.step();
    tap(450, 120);
    // The debounce has run out by now, so it is the guide that refuses this second click.
    tap(450, 120);
    EXPECT_EQ(clicks(otherClicked), 1);
    target->removeFromParentAndCleanup(true);
    // The overlay finds out at its tick that the target has gone, and then removes itself; the
    // reference taken above keeps it alive for the check.
    director.step(kTickFrames);
    EXPECT_EQ(overlay->getParent(), nullptr);
    tap(450, 120);
    EXPECT_EQ(clicks(otherClicked), 2);
    overlay->release();
}

TEST_F(SlideNodeTest, AnOverlayRemovedBeforeItsTargetGoesLetsTheButtonsClickAgain)
{
    TQSlideNode* overlay = guide();
    ASSERT_NE(overlay, nullptr);
    overlay->setIsIntercept(false);
    director.step();
    tap(450, 120);
    tap(450, 120);
    EXPECT_EQ(clicks(otherClicked), 1);
    // The target is still in place here, so the block must end with the overlay's own removal and
    // not with the loss of the target.
    overlay->removeFromParentAndCleanup(true);
    director.step();
    tap(450, 120);
    EXPECT_EQ(clicks(otherClicked), 2);
}

TEST_F(SlideNodeTest, AMissingPictureOrNoTargetGivesNoOverlayAndBlocksNothing)
{
    EXPECT_EQ(TQSlideNode::newGuideNode(nullptr, 1, "hint", Point(0, 0)), nullptr);
    for (const widgetart::Picture& picture : widgetart::guidePictures()) {
        SCOPED_TRACE(picture.name);
        // The set is written anew each round to bring back the picture taken away in the round
        // before. The named one is then deleted, since the copy from SetUp or an earlier round
        // would otherwise still be found.
        widgetart::writePictures(skins.roots(), widgetart::guidePictures(), picture.name);
        std::remove((skins.roots().resourceDir() + picture.name).c_str());
        EXPECT_EQ(guide(), nullptr);
    }
    director.step();
    tap(450, 120);
    tap(450, 120);
    // Both taps click, so none of the failed attempts left a block behind.
    EXPECT_EQ(clicks(otherClicked), 2);
}

} // namespace
