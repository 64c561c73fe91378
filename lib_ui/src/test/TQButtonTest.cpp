// The button through injected touches on drawn frames: the click order, debounce, long press, scroll and touch
// cancels, the touch rectangle, the inherited clip, the guide gate; its titles, strokes, shadows and looks
// through the draw recorder.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "GlyphQuads.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQButton.h"
#include "TQFontTTF.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureCache.h"
#include "TouchCounter.h"
#include "TouchSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// The tests judge real buttons on a headless director by what comes out: the script calls kept by
// the recording engine, the callbacks noted by a click log, the touches that reach the container,
// and the quads, polygons and lines of a drawn frame. The press, move and lift helpers inject one
// touch event and then step one frame, so they also advance the button's clock by 1/60 s, which
// the timing tests have to count. The click effect, the click guide and the guide gate are set on
// the button class, so all buttons share them.
const char* const kFont = "ArialRoundedMTBold";
const Color4B kWhite(255, 255, 255, 255);
// Title, stroke and shadow get a colour of their own, because the draw tests sort recorded quads
// by colour to tell which part of the button a quad belongs to.
const Color4B kStroke(10, 20, 30, 255);
const Color4B kShadow(40, 50, 60, 255);

// Screen points (y down) of a point in world points (y up).
Point screen(float x, float y) { return Point(x, HeadlessDirector::kHeightInPoints - y); }

// The code-side click callback and the click effect; each notes how many script calls came before it.
struct ClickLog : EngineObject {
    explicit ClickLog(RecordingScriptEngine* engine) : engine(engine) {}
    void clicked(SceneNode* node)
    {
        // The number after the @ is the count of script calls already made: clicked:7@0 means the
        // callback of the button tagged 7 ran before any script handler, clicked:7@2 that two
        // calls were already on record.
        events.push_back("clicked:" + std::to_string(node->getTag()) + "@" + std::to_string(engine->calls().size()));
        if (removeOnClick)
            removeOnClick->removeFromParentAndCleanup(true);
    }
    void effect(SceneNode* node)
    {
        events.push_back("effect:" + std::to_string(node->getTag()) + "@" + std::to_string(engine->calls().size()));
    }
    RecordingScriptEngine* engine;
    std::vector<std::string> events;
    SceneNode* removeOnClick = nullptr;
};

// The container is the button's parent and counts the touches left over when a press reaches it:
// an entry of 0 means the button swallowed the touch, an entry of 1 that it let the touch pass.
struct TQButtonTest : ::testing::Test {
    void SetUp() override
    {
        scene = director.runScene();
        container = TouchCounter::make();
        scene->addChild(container);
    }

    // A 100x40 button at (100, 100) in the container, with its handlers, drawn once.
    TQButton* addButton(int tag = 7)
    {
        TQButton* button = TQButton::button();
        button->setContentSize(Size(100, 40));
        button->setPosition(100, 100);
        button->setTag(tag);
        container->addChild(button);
        director.step();
        return button;
    }
    // A false leaves that handler unset, which changes more than the recorded calls: a button
    // without a click handler keeps its long press running after the finger lifts.
    void setHandlers(TQButton* button, bool click = true, bool begin = true, bool cancel = true)
    {
        if (click)
            button->luaSetSelectorOnClicked(clickHandler);
        if (begin)
            button->luaSetSelectorOnTouchBegin(beginHandler);
        if (cancel)
            button->luaSetSelectorOnTouchCancel(cancelHandler);
    }
    void press(float x, float y)
    {
        director.touchBegan(screen(x, y));
        director.step();
    }
    void move(float x, float y)
    {
        director.touchMoved(screen(x, y));
        director.step();
    }
    void lift(float x, float y)
    {
        director.touchEnded(screen(x, y));
        director.step();
    }
    // Past the 0.5 s debounce of the last press.
    void waitOut() { director.step(31); }
    int calls(int handler) const
    {
        int n = 0;
        // A match at position 0 makes this a starts-with test, and the comma ends the handler
        // number, so handler 1 is not counted for a call to handler 12.
        for (const std::string& call : engine.calls())
            if (call.rfind("callHandlerWithInt(" + std::to_string(handler) + ",", 0) == 0)
                ++n;
        return n;
    }

    HeadlessDirector director;
    RecordingScriptEngine engine;
    Scene* scene = nullptr;
    TouchCounter* container = nullptr;
    // Members are initialised in declaration order, and these three initialisers call engine, so
    // engine has to stay declared above them.
    int clickHandler = engine.newHandler();
    int beginHandler = engine.newHandler();
    int cancelHandler = engine.newHandler();
};

TEST_F(TQButtonTest, AClickCallsTheCallbackTheEffectTheGuideAndTheHandlerInOrderOnce)
{
    TQButton* button = addButton(7);
    setHandlers(button);
    ClickLog log(&engine);
    button->setSelectorOnButtonClicked(&log, nodeCallbackSelector(&ClickLog::clicked));
    TQButton::setEffectOnButtonClicked(&log, nodeCallbackSelector(&ClickLog::effect));
    int guide = engine.newHandler();
    TQButton::luaSetOnClickedGuide(guide);

    press(150, 120);
    lift(150, 120);
    // Forty more frames outlast both the debounce and the long press, so a repeated click or a
    // late long press would show up in the calls compared below.
    director.step(40);
    EXPECT_EQ((std::vector<std::string>{"clicked:7@0", "effect:7@0"}), log.events);
    EXPECT_EQ((std::vector<std::string>{"callHandlerWithInt(" + std::to_string(guide) + ",7)",
                                        "callHandlerWithInt(" + std::to_string(clickHandler) + ",7)"}),
              engine.calls());
    // The press was used: the container saw no touch.
    EXPECT_EQ((std::vector<unsigned int>{0}), container->seenOnBegan);

    // Without the effect switch the effect is left out.
    button->setIsEffect(false);
    press(150, 120);
    lift(150, 120);
    // Two entries came from the first click; the second adds the callback alone, after the guide
    // and the click handler had been called once each.
    EXPECT_EQ(3u, log.events.size());
    EXPECT_EQ("clicked:7@2", log.events.back());
    // The class would otherwise keep a pointer to log, which dies with this test.
    TQButton::setEffectOnButtonClicked(nullptr, nullptr);
}

TEST_F(TQButtonTest, ASecondTapWithinHalfASecondIsIgnoredAndNotSwallowed)
{
    TQButton* button = addButton();
    setHandlers(button);
    press(150, 120);
    lift(150, 120);
    EXPECT_TRUE(button->getIsWaiting());
    director.step(10);
    press(150, 120);
    lift(150, 120);
    EXPECT_EQ(1, calls(clickHandler));
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), container->seenOnBegan);
    // The ignored tap does not restart the wait: 34 frames after the first press the button is
    // ready again, though the second press is just 22 frames old.
    director.step(20);
    EXPECT_FALSE(button->getIsWaiting());
    press(150, 120);
    lift(150, 120);
    EXPECT_EQ(2, calls(clickHandler));
}

TEST_F(TQButtonTest, TheLongPressFiresHalfASecondAfterThePress)
{
    struct Case {
        bool clickHandler;
        int liftAfterFrames;  // 0: held
        bool longPress;
        int clicks;
    };
    // Without a click handler the long press fires even when the finger has lifted after 12
    // frames. With one, an early lift clicks and drops the long press, while a held press gets
    // both: the long press at half a second and the click at the lift.
    for (const Case& c : {Case{false, 0, true, 0}, Case{false, 12, true, 0}, Case{true, 12, false, 1},
                          Case{true, 0, true, 1}}) {
        SCOPED_TRACE(std::to_string(c.clickHandler) + "/" + std::to_string(c.liftAfterFrames));
        TQButton* button = addButton();
        setHandlers(button, c.clickHandler, true, false);
        engine.clearCalls();
        // The press frame's tick counts: 30 ticks of 1/60 s make the half second.
        press(150, 120);
        int ticks = 1;
        if (c.liftAfterFrames) {
            director.step(c.liftAfterFrames - 1);
            lift(150, 120);
            ticks += c.liftAfterFrames;
        }
        // Example for a lift after 12 frames: 1 tick for the press, 11 waited and 1 for the lift
        // make 13, so 16 more bring the count to 29, one short of firing.
        director.step(29 - ticks);
        EXPECT_EQ(0, calls(beginHandler));
        director.step();
        EXPECT_EQ(c.longPress ? 1 : 0, calls(beginHandler));
        director.step(40);
        EXPECT_EQ(c.longPress ? 1 : 0, calls(beginHandler));
        if (!c.liftAfterFrames)
            lift(150, 120);
        EXPECT_EQ(c.clicks, calls(clickHandler));
        button->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQButtonTest, APressWhoseContainerScrollsItPastTheThresholdIsCancelled)
{
    struct Case {
        float shift;
        bool cancelled;
    };
    // A shift of exactly 4 points either way is still a click; the larger ones cancel the press.
    // Even at -6 the button spans y 94 to 134 and stays under the finger at 120, so the cancel
    // cannot come from the finger being outside.
    for (const Case& c : {Case{4, false}, Case{-4, false}, Case{4.5f, true}, Case{-6, true}}) {
        SCOPED_TRACE(c.shift);
        container->setPosition(0, 0);
        TQButton* button = addButton();
        setHandlers(button);
        engine.clearCalls();
        press(150, 120);
        container->setPosition(0, c.shift);
        move(150, 120);
        EXPECT_EQ(c.cancelled ? 1 : 0, calls(cancelHandler));
        lift(150, 120);
        EXPECT_EQ(c.cancelled ? 0 : 1, calls(clickHandler));
        // The cancel, or the click, dropped the long press.
        director.step(40);
        EXPECT_EQ(0, calls(beginHandler));
        button->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQButtonTest, AScaledTouchRectangleTakesAPressJustOutsideTheNode)
{
    TQButton* button = addButton();
    setHandlers(button);
    Rect rect;
    button->getRectWithTouchScale(rect);
    EXPECT_EQ(Rect(0, 0, 100, 40), rect);
    press(95, 120);
    lift(95, 120);
    EXPECT_EQ(0, calls(clickHandler));
    waitOut();

    button->setTouchRectScale(1.2f, 1.2f);
    button->getRectWithTouchScale(rect);
    // The rectangle grows about the node's centre: 100 * 1.2 is 120, and half of the extra 20 goes
    // on the left, giving -10; 40 * 1.2 is 48, giving -4. The press at world x 95 is local x -5
    // and now falls inside.
    EXPECT_NEAR(-10, rect.origin.x, 1e-4);
    EXPECT_NEAR(-4, rect.origin.y, 1e-4);
    EXPECT_NEAR(120, rect.size.width, 1e-4);
    EXPECT_NEAR(48, rect.size.height, 1e-4);
    press(95, 120);
    lift(95, 120);
    EXPECT_EQ(1, calls(clickHandler));
    waitOut();

    // The move test uses the node's own rectangle, so the first move cancels such a press.
    press(95, 120);
    move(95, 120);
    lift(95, 120);
    EXPECT_EQ(1, calls(clickHandler));
    EXPECT_EQ(1, calls(cancelHandler));
}

TEST_F(TQButtonTest, PressesOutsideAnInheritedClipRectangleAreIgnored)
{
    TQButton* button = addButton();
    setHandlers(button);
    container->setIsClip(true);
    // The clip ends at x 130 and so cuts the button, which runs from 100 to 200, in two: 160 is on
    // the button but clipped away, 120 is inside both.
    container->setClipRect(Rect(0, 0, 130, 375));
    container->setChildrenDirty();
    director.step();
    // The clip was set on the container alone; the presses below prove nothing unless the button
    // has taken it over.
    ASSERT_TRUE(button->getIsClip());

    press(160, 120);
    lift(160, 120);
    EXPECT_EQ(0, calls(clickHandler));
    EXPECT_EQ((std::vector<unsigned int>{1}), container->seenOnBegan);
    // No wait is needed here, since a press that was turned away does not start the debounce.
    press(120, 120);
    lift(120, 120);
    EXPECT_EQ(1, calls(clickHandler));
}

TEST_F(TQButtonTest, TheGuideGateLetsExactlyOneClickThrough)
{
    TQButton* first = addButton(1);
    TQButton* second = addButton(2);
    second->setPosition(300, 100);
    director.step();
    setHandlers(first);
    setHandlers(second);
    ClickLog log(&engine);
    first->setSelectorOnButtonClicked(&log, nodeCallbackSelector(&ClickLog::clicked));
    second->setSelectorOnButtonClicked(&log, nodeCallbackSelector(&ClickLog::clicked));

    TQButton::setIsNeetGuide(false, true);
    press(150, 120);
    lift(150, 120);
    press(350, 120);
    lift(350, 120);
    // Past the debounce, so the gate alone can be what stops the first button's second tap.
    waitOut();
    press(150, 120);
    lift(150, 120);
    EXPECT_EQ(1u, log.events.size());
    EXPECT_EQ(1, calls(clickHandler));
    EXPECT_TRUE(TQButton::m_isNeetGuide);

    waitOut();
    TQButton::setIsNeetGuide(false, false);
    press(350, 120);
    lift(350, 120);
    // The two buttons may click back to back, because the debounce is kept per button: 1 earlier
    // event plus these 2 make 3.
    press(150, 120);
    lift(150, 120);
    EXPECT_EQ(3u, log.events.size());
}

TEST_F(TQButtonTest, ACancelledTouchEndsThePressWithoutALaterPhantomClick)
{
    TempResourceRoots roots;
    std::string png = roots.writeResource("img/back.png", pngBytes(200, 80, [](int, int) { return 0x336699ffu; }));
    FrameCapture capture;
    TQButton* button = addButton();
    button->setBackgroundImage(png.c_str());
    // The picture is 200x80 pixels and a point is two pixels wide here, so the button keeps its
    // size and the press points still hit it.
    ASSERT_EQ(Size(100, 40), button->getContentSize());
    setHandlers(button);
    Texture* texture = TextureCache::sharedTextureCache()->addImage(png);
    auto backgroundTint = [&] {
        std::vector<DrawCommand> quads = capture.recorder().quadsWithTexture(texture);
        return quads.empty() ? Color4B() : quads[0].colors.at(0);
    };
    director.step();
    EXPECT_EQ(kWhite, backgroundTint());

    press(150, 120);
    EXPECT_EQ(Color4B(122, 122, 122, 122), backgroundTint());
    director.touchCancelled(screen(150, 120));
    director.step();
    EXPECT_EQ(kWhite, backgroundTint());
    EXPECT_EQ(1, calls(cancelHandler));

    // A later touch that begins outside and ends inside the button is no click; the long press was dropped.
    director.step(31);
    // The debounce has run out by now, so it is not what keeps a click back here.
    press(20, 20);
    lift(150, 120);
    director.step(31);
    EXPECT_EQ(0, calls(clickHandler));
    EXPECT_EQ(0, calls(beginHandler));
}

TEST_F(TQButtonTest, WithoutTouchForceAPressLeavesTheTouchToOthersAndTheClickStillTakesIt)
{
    TQButton* button = addButton();
    setHandlers(button);
    button->setTouchForce(false);
    EXPECT_FALSE(button->getTouchForce());
    press(150, 120);
    lift(150, 120);
    EXPECT_EQ((std::vector<unsigned int>{1}), container->seenOnBegan);
    EXPECT_EQ(1, calls(clickHandler));
}

TEST_F(TQButtonTest, APressShowsThePressedLooksAndAClickResetsTheBackgroundTint)
{
    TempResourceRoots roots;
    std::string back = roots.writeResource("img/back.png", pngBytes(200, 80, [](int, int) { return 0x336699ffu; }));
    std::string pressed = roots.writeResource("img/down.png", pngBytes(200, 80, [](int, int) { return 0x993366ffu; }));
    FrameCapture capture;
    TQButton* button = addButton();
    button->setBackgroundImage(back.c_str());
    button->setSelectedImage(pressed.c_str());
    button->setBackgroundColor(Color4B(100, 60, 20, 200));
    button->setBackgroundImageColor(Color4B(10, 10, 10, 255));
    Texture* backTexture = TextureCache::sharedTextureCache()->addImage(back);
    Texture* pressedTexture = TextureCache::sharedTextureCache()->addImage(pressed);
    auto fills = [&] {
        std::vector<Color4B> colors;
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::Polygon)
                colors.push_back(command.colors.at(0));
        return colors;
    };
    director.step();
    ASSERT_EQ(1u, capture.recorder().quadsWithTexture(backTexture).size());
    EXPECT_EQ(Color4B(10, 10, 10, 255), capture.recorder().quadsWithTexture(backTexture)[0].colors.at(0));
    EXPECT_TRUE(capture.recorder().quadsWithTexture(pressedTexture).empty());
    EXPECT_EQ((std::vector<Color4B>{Color4B(100, 60, 20, 200)}), fills());

    press(150, 120);
    EXPECT_TRUE(capture.recorder().quadsWithTexture(backTexture).empty());
    EXPECT_EQ(1u, capture.recorder().quadsWithTexture(pressedTexture).size());
    // The pressed look adds a second fill over the first, at half of every channel: (100, 60, 20,
    // 200) becomes (50, 30, 10, 100).
    EXPECT_EQ((std::vector<Color4B>{Color4B(100, 60, 20, 200), Color4B(50, 30, 10, 100)}), fills());

    lift(150, 120);
    ASSERT_EQ(1u, capture.recorder().quadsWithTexture(backTexture).size());
    EXPECT_EQ(kWhite, capture.recorder().quadsWithTexture(backTexture)[0].colors.at(0));
}

TEST_F(TQButtonTest, TheButtonOutlivesAClickThatRemovesItsOwner)
{
    TQButton* button = addButton();
    setHandlers(button);
    ClickLog log(&engine);
    // The container owns the button through the scene tree, so the callback takes away the
    // parent's hold before the click handler is called; the handler must still run.
    log.removeOnClick = container;
    button->setSelectorOnButtonClicked(&log, nodeCallbackSelector(&ClickLog::clicked));
    press(150, 120);
    lift(150, 120);
    director.step(2);
    EXPECT_EQ(1u, log.events.size());
    EXPECT_EQ(1, calls(clickHandler));
    EXPECT_EQ(0u, scene->getChildrenCount());
}

TEST_F(TQButtonTest, StrokeAndShadowReplaceEachOtherAndSurviveANewTitle)
{
    FrameCapture capture;
    TQButton* button = addButton();
    button->setTitle("Go", kFont, 20, kWhite);
    button->setDoubleRenderWithColor(kStroke);
    director.step();
    GlyphQuads stroked(capture.recorder());
    EXPECT_EQ(2u, stroked.count(kWhite));
    // Four copies of the two glyphs, one towards each diagonal.
    EXPECT_EQ(8u, stroked.count(kStroke));
    using Offsets = std::multiset<std::pair<float, float>>;
    EXPECT_EQ((Offsets{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}), stroked.offsets(kStroke, 2));

    button->setProjection(kShadow);
    director.step();
    GlyphQuads shadowed(capture.recorder());
    EXPECT_EQ(0u, shadowed.count(kStroke));
    EXPECT_EQ(2u, shadowed.count(kShadow));
    // A shadow is a single copy of each glyph, one point straight down.
    EXPECT_EQ((Offsets{{0, -1}}), shadowed.offsets(kShadow, 2));

    button->setDoubleRenderWithColor(kStroke);
    director.step();
    EXPECT_EQ(0u, GlyphQuads(capture.recorder()).count(kShadow));
    EXPECT_EQ(8u, GlyphQuads(capture.recorder()).count(kStroke));

    // Both colours are set now; a new title keeps the stroke, laid out with the new text.
    button->setTitle("Hey", kFont, 20, kWhite);
    director.step();
    GlyphQuads retitled(capture.recorder());
    EXPECT_EQ(3u, retitled.count(kWhite));
    EXPECT_EQ(12u, retitled.count(kStroke));
    EXPECT_EQ(0u, retitled.count(kShadow));
    EXPECT_STREQ("Hey", button->getTitle());
}

TEST_F(TQButtonTest, ATextButtonTakesItsTitlesSizeAndABackgroundKeepsItsSizeAndCentresIt)
{
    TempResourceRoots roots;
    std::string png = roots.writeResource("img/back.png", pngBytes(300, 120, [](int, int) { return 0x808080ffu; }));
    FrameCapture capture;

    TQButton* plain = TQButton::button();
    plain->setTitle("Go", kFont, 20, kWhite);
    TQFontTTF* reference = TQFontTTF::newFontTTF("Go", kFont, 20, 0, 0);
    ASSERT_NE(nullptr, reference);
    const Size glyphs = reference->getContentSize();
    EXPECT_EQ(glyphs, plain->getContentSize());
    plain->setPosition(10, 10);
    container->addChild(plain);
    director.step();
    // Point 1 of a quad is its lower left corner. With no background, the first command is the
    // title's first glyph, and its corner serves as the reference for a title that is not shifted.
    const Point plainCorner = capture.recorder().commands().at(0).points.at(1);
    container->removeChild(plain, true);

    TQButton* framed = TQButton::button();
    framed->setBackgroundImage(png.c_str());
    ASSERT_EQ(Size(150, 60), framed->getContentSize());
    framed->setTitle("Go", kFont, 20, kWhite);
    EXPECT_EQ(Size(150, 60), framed->getContentSize());
    framed->setPosition(10, 10);
    container->addChild(framed);
    director.step();
    // The white quads after the background picture's are the title's.
    std::vector<DrawCommand> white = GlyphQuads(capture.recorder()).byColor.at(GlyphQuads::key(kWhite));
    Texture* back = TextureCache::sharedTextureCache()->addImage(png);
    // The untinted background picture is white too: one quad for it and two for the glyphs.
    ASSERT_EQ(3u, white.size());
    EXPECT_EQ(back, white[0].texture);
    white.erase(white.begin());
    // Both buttons stand at (10, 10), so subtracting the plain corner cancels the glyph's own
    // margin and leaves the shift that centres the title.
    EXPECT_FLOAT_EQ((150 - glyphs.width) / 2, white[0].points.at(1).x - plainCorner.x);
    EXPECT_FLOAT_EQ((60 - glyphs.height) / 2, white[0].points.at(1).y - plainCorner.y);
}

TEST_F(TQButtonTest, ATextNoGlyphRunTakesFallsBackToTheSystemFontWithAStrokeAtlas)
{
    FrameCapture capture;
    TQButton* button = addButton();
    // With no size of its own the button takes the size of the text, which the corner checks below
    // rely on.
    button->setContentSize(Size(0, 0));
    // Right-to-left text makes no glyph run.
    button->setTitle("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", kFont, 20, Color4B(200, 0, 0, 255));
    button->setProjection(kShadow);
    button->setDoubleRenderWithColor(kStroke);
    director.step();
    GlyphQuads quads(capture.recorder());
    EXPECT_EQ(0u, quads.count(kShadow));
    // The whole text is one textured quad here, so the stroke is four quads in all instead of four
    // for each glyph.
    ASSERT_EQ(4u, quads.count(kStroke));
    ASSERT_EQ(1u, quads.count(Color4B(200, 0, 0, 255)));
    const DrawCommand& title = quads.byColor.at(GlyphQuads::key(Color4B(200, 0, 0, 255))).at(0);
    const Size size = button->getContentSize();
    EXPECT_GT(size.width, 0);
    // The title quad covers the button, which took the text's size; the stroke quads come first.
    EXPECT_EQ(Point(100, 100), title.points.at(1));
    EXPECT_EQ(Point(100 + size.width, 100 + size.height), title.points.at(2));
    EXPECT_EQ(DrawCommand::TexturedQuad, capture.recorder().commands().at(0).kind);
    EXPECT_EQ(kStroke, capture.recorder().commands().at(0).colors.at(0));
    // The first stroke copy moves its lower edge by (-2, -2) and keeps its upper edge.
    const DrawCommand& first = capture.recorder().commands().at(0);
    EXPECT_EQ(Point(98, 98), first.points.at(1));
    EXPECT_EQ(Point(100, 100 + size.height), first.points.at(0));
}

TEST_F(TQButtonTest, TitleImagesNinePatchSkinsAndTheUnderline)
{
    TempResourceRoots roots;
    std::string title = roots.writeResource("img/title.png", pngBytes(128, 64, [](int, int) { return 0xff0000ffu; }));
    roots.writeResource("kernal/9Atlas3.png", pngBytes(30, 30, [](int, int) { return 0x00ff00ffu; }));
    roots.writeResource("kernal/9Atlas3.txt", "left = 10\nright = 10\ntop = 10\nbottom = 10\n");
    FrameCapture capture;
    TQButton* button = addButton();
    button->setContentSize(Size(0, 0));
    button->setTitle(title.c_str());
    EXPECT_EQ(Size(64, 32), button->getContentSize());

    // The roots hold no files for skin 4, so this call finds nothing to show, and skin 3 still
    // goes on afterwards.
    button->setButton9AtlasType(4);
    button->setButton9AtlasType(3);
    button->setUnderlineVisibled(true);
    director.step();
    Texture* titleTexture = TextureCache::sharedTextureCache()->addImage(title);
    Texture* frame = TextureCache::sharedTextureCache()->addImage(roots.resourceDir() + "kernal/9Atlas3.png");
    EXPECT_EQ(1u, capture.recorder().quadsWithTexture(titleTexture).size());
    // Margins of 10 cut the 30x30 picture into three columns and three rows, hence nine quads.
    EXPECT_EQ(9u, capture.recorder().quadsWithTexture(frame).size());
    ASSERT_EQ(1, capture.recorder().count(DrawCommand::Line));
    auto underline = [&] {
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::Line)
                return command;
        return DrawCommand();
    };
    EXPECT_EQ(Color4B(255, 255, 0, 255), underline().colors.at(0));
    EXPECT_EQ(Point(100, 100), underline().points.at(0));
    // The line runs along the lower edge for the button's 64 points: 100 + 64 is 164.
    EXPECT_EQ(Point(164, 100), underline().points.at(1));
    press(110, 105);
    EXPECT_EQ(Color4B(255, 255, 0, 122), underline().colors.at(0));
}

} // namespace
