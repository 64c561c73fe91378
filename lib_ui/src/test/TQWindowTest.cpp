// The window: its skins, touches taken while visible, the close button and auto close, the stage events and the
// class-wide enter effect, the count of live windows and the guide global, the children it keeps, the title.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "StackFixture.h"
#include "TQButton.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"
#include "TouchSet.h"

using namespace TQEngine;

namespace {

using Window = StackFixture;

// A touch-enabled node under the windows that counts the touches it is still handed.
struct Underneath : TQNode {
    // The node is handed to the autorelease pool, so a caller must add it to a parent or retain it
    // before the pool is drained.
    static Underneath* make()
    {
        auto* node = new Underneath();
        node->autorelease();
        node->init();
        node->setIsTouchEnabled(true);
        return node;
    }
    // Began and ended touches go into one counter, so a single tap that gets through counts as 2.
    void ccTouchesBegan(TouchSet* touches, TouchEvent*) override { seen += touches->count(); }
    void ccTouchesEnded(TouchSet* touches, TouchEvent*) override { seen += touches->count(); }
    unsigned int seen = 0;
};

// Code-side callbacks that note what fired, in order.
struct EventLog : EngineObject {
    // The methods share the signature window callbacks expect, and the class derives from
    // EngineObject so that it can serve as their target.
    void enter(SceneNode*) { events.push_back("enter"); }
    void effect(SceneNode*) { events.push_back("effect"); }
    void close(SceneNode*) { events.push_back("close"); }
    void touched(SceneNode*) { events.push_back("touched"); }
    std::vector<std::string> events;
};

// The skins are written anew for each required file with that one left out, and the window must
// come back null each time. The complete set at the end shows that the missing file was the cause.
TEST(WindowSkinsTest, AWindowIsNotMadeWithoutEachOfItsSkinFiles)
{
    HeadlessDirector director;
    for (const std::string& missing : WindowSkins::requiredFiles()) {
        WindowSkins skins(missing);
        EXPECT_EQ(nullptr, TQWindow::window()) << missing;
    }
    WindowSkins complete;
    EXPECT_NE(nullptr, TQWindow::window());
}

TEST_F(Window, AVisibleWindowSwallowsTouchesWhileItsOwnCloseButtonClicksAndRemovesIt)
{
    Underneath* below = Underneath::make();
    scene->addChild(below);
    TQWindowController* pushed = controller(3);
    stack->pushWindowController(pushed, NavigateStyleNull);
    wait(0.2f);
    // Held so that the pointer can still be read after the stack has let the window go.
    TQWindow* window = hold(pushed->getWindow());

    // Outside the 200x100 window in the centre, and inside it.
    director.tap(WorldTouch::screen(20, 20));
    director.tap(WorldTouch::screen(333, 187));
    // A tap beside the window is swallowed as well as one on it, and neither closes a window that
    // was pushed.
    EXPECT_EQ(0u, below->seen);
    EXPECT_EQ(ui(), window->getParent());

    // The close button covers the top-right 20x20 points of the window, which spans (233.5, 137.5)-(433.5, 237.5).
    director.tap(WorldTouch::screen(428, 232));
    // The point (428, 232) is 5.5 points in from both edges of the corner, within the button's 20.
    // The removal has begun but its end is not yet reported.
    EXPECT_EQ(std::vector<int>({LuaControllerEventPushEnded, LuaControllerEventRemoveBegan}), events(3));
    // The controller leaves the stack at once, while the window stays on screen until the removal
    // is finished; hence the wait before its parent is checked.
    EXPECT_EQ(0u, stack->getWindowControllers()->count());
    wait(0.3f);
    EXPECT_EQ(nullptr, window->getParent());
    director.tap(WorldTouch::screen(20, 20));
    // With the window gone the same tap reaches the node below: one began and one ended touch.
    EXPECT_EQ(2u, below->seen);
}

TEST_F(Window, AnInvisibleWindowTakesNoTouch)
{
    Underneath* below = Underneath::make();
    scene->addChild(below);
    TQWindow* window = TQWindow::window();
    window->setIsVisible(false);
    ui()->addChild(window);
    director.step();
    director.tap(WorldTouch::screen(100, 100));
    EXPECT_EQ(2u, below->seen);
}

TEST_F(Window, ATouchEndingOutsideClosesAWindowAddedDirectlyButNotAPushedOne)
{
    TQWindowController* pushed = controller(1);
    stack->pushWindowController(pushed, NavigateStyleNull);
    wait(0.2f);
    director.tap(WorldTouch::screen(10, 10));
    EXPECT_EQ(ui(), pushed->getWindow()->getParent());
    // Empties the stack so that the pushed window cannot take the taps meant for the next one.
    stack->removeAllWindowControllers(false);

    TQWindow* direct = hold(TQWindow::window());
    direct->setContentSize(Size(200, 100));
    ui()->addChild(direct);
    director.step();
    // A tap that ends within the 200 by 100 window leaves it open; the one at (300, 300) ends
    // outside and removes it.
    director.tap(WorldTouch::screen(100, 50));
    EXPECT_EQ(ui(), direct->getParent());
    director.tap(WorldTouch::screen(300, 300));
    EXPECT_EQ(nullptr, direct->getParent());
}

TEST_F(Window, TheCloseButtonOfAWindowNotOnTheStackRemovesTheWindowItself)
{
    TQWindow* direct = hold(TQWindow::window());
    direct->setContentSize(Size(200, 100));
    ui()->addChild(direct);
    director.step();
    // The handler is called directly. With no controller on the stack to remove, the window has to
    // leave its parent by itself, and does so without a further frame.
    direct->onCloseButtonClicked(direct->getCloseButton());
    EXPECT_EQ(nullptr, direct->getParent());
}

TEST_F(Window, StageEventsRunTheCallbackTheEffectAndTheHandlerInOrder)
{
    EventLog log;
    // This effect belongs to the class and not to one window, so it must be cleared at the end:
    // log is local and would be left behind as a dangling target.
    TQWindow::setEffectOnPushClicked(&log, nodeCallbackSelector(&EventLog::effect));
    TQWindow* window = hold(TQWindow::window());
    window->setTag(6);
    window->setSelectorOnEnter(&log, nodeCallbackSelector(&EventLog::enter));
    window->setSelectorOnClose(&log, nodeCallbackSelector(&EventLog::close));
    window->setSelectorOnTouched(&log, nodeCallbackSelector(&EventLog::touched));
    int enter = engine.newHandler();
    int close = engine.newHandler();
    int touched = engine.newHandler();
    window->luaSetSelectorOnEnter(enter);
    window->luaSetSelectorOnClose(close);
    window->luaSetSelectorOnTouched(touched);

    ui()->addChild(window);
    // Entering is reported during addChild, before any frame is stepped, and the window's own
    // callback comes before the class-wide effect.
    EXPECT_EQ((std::vector<std::string>{"enter", "effect"}), log.events);
    EXPECT_EQ(std::vector<std::string>{"callHandlerWithInt(" + std::to_string(enter) + ",6)"}, engine.calls());
    director.step();
    director.tap(WorldTouch::screen(100, 100));
    EXPECT_EQ("touched", log.events.back());
    // The tag 6 is passed along, and one tap makes exactly one touched call although it consists
    // of two touch events.
    EXPECT_EQ(1, engine.countCalls("callHandlerWithInt(" + std::to_string(touched) + ",6)"));
    window->removeFromParentAndCleanup(true);
    EXPECT_EQ("close", log.events.back());
    EXPECT_EQ("callHandlerWithInt(" + std::to_string(close) + ",6)", engine.calls().back());
    TQWindow::setEffectOnPushClicked(nullptr, nullptr);
}

TEST_F(Window, OnlyTheLastWindowToGoCallsTheGuideGlobalOnce)
{
    // A frame lets go of windows left over from earlier, so that the count starts at 0; otherwise
    // the last release below would not be the last window.
    director.step();
    ASSERT_EQ(0, g_windowCount);
    TQWindow* first = hold(TQWindow::window());
    TQWindow* second = hold(TQWindow::window());
    director.step();
    EXPECT_EQ(2, g_windowCount);
    // The fixture forgets the two windows, so that the releases below belong to the test and end
    // their lives one at a time.
    held.clear();
    first->release();
    // One window is still alive, so the global function must not have been called yet.
    EXPECT_EQ(0, engine.countCalls("callGlobalFunction("));
    second->release();
    EXPECT_EQ(std::vector<std::string>{"callGlobalFunction(GuideCtrl_onCallbackMain)"}, engine.calls());
}

TEST(WindowCountTest, WithoutAScriptEngineTheLastWindowCallsNothing)
{
    WindowSkins skins;
    HeadlessDirector director;
    TQWindow* window = TQWindow::window();
    // The reference carries the window through the frame, so it is destroyed at the release and
    // not before. The count must reach 0 without an engine to call.
    window->retain();
    director.step();
    window->release();
    EXPECT_EQ(0, g_windowCount);
}

TEST_F(Window, RemovingAllChildrenKeepsExactlyTheTwoButtons)
{
    TQWindow* window = hold(TQWindow::window());
    ui()->addChild(window);
    // Held so that its parent and running state can still be read once the window has dropped it.
    TQNode* content = hold(TQNode::node());
    window->addChild(content);
    window->addChild(TQNode::node(), 3);
    window->removeAllChildrenWithCleanup(true);
    ASSERT_EQ(2u, window->getChildrenCount());
    // The two buttons are the window's own parts and survive, the close button first and the back
    // button second. Added nodes go whatever their order value.
    EXPECT_EQ(window->getCloseButton(), window->getChildren()->objectAtIndex(0));
    EXPECT_EQ(window->getBackButton(), window->getChildren()->objectAtIndex(1));
    EXPECT_EQ(nullptr, content->getParent());
    EXPECT_FALSE(content->getIsRunning());
}

TEST_F(Window, AnImageTitleReplacesTheTextTitleButLeavesTheTitleBar)
{
    FrameCapture capture;
    std::string titlePng = skins.roots().writeResource(
        "img/title.png", pngBytes(64, 20, [](int, int) { return 0xffff00ffu; }));
    TQWindow* window = TQWindow::window();
    ui()->addChild(window);
    TextureCache* cache = TextureCache::sharedTextureCache();
    // Fetched from the shared cache, so that these pointers can be compared with the textures the
    // recorded quads were drawn with.
    const Texture* middle = cache->addImage(skins.path("kernal/bar5-mid.png"));
    const Texture* right = cache->addImage(skins.path("kernal/bar5-right.png"));
    const Texture* title = cache->addImage(titlePng);

    window->setTitle("Bag");
    director.step();
    EXPECT_EQ(1u, capture.recorder().quadsWithTexture(middle).size());
    EXPECT_EQ(1u, capture.recorder().quadsWithTexture(right).size());
    EXPECT_TRUE(capture.recorder().quadsWithTexture(title).empty());

    // The image takes the place of the text alone: the middle of the title bar is still drawn
    // once, now together with the picture.
    window->setTitleWithImage("img/title.png");
    director.step();
    EXPECT_EQ(1u, capture.recorder().quadsWithTexture(middle).size());
    EXPECT_EQ(1u, capture.recorder().quadsWithTexture(title).size());

    // Hiding the frame has to hide the title picture along with the bar.
    window->setFrameVisibled(false);
    director.step();
    EXPECT_TRUE(capture.recorder().quadsWithTexture(title).empty());
    EXPECT_TRUE(capture.recorder().quadsWithTexture(middle).empty());
}

TEST_F(Window, TheBackgroundNodeStaysValidForTheWholeLifeOfTheWindow)
{
    TQWindow* window = hold(TQWindow::window());
    TQNode* background = window->getBgNode();
    // Several frames pass before the pointer is used again, so a background kept alive by the pool
    // alone would be gone by then.
    director.step(3);
    window->setBgColor(Color4B(1, 2, 3, 4));
    window->setBgVisibled(false);
    // Read through the pointer taken at the start, which shows that the setters change that same
    // node and do not replace it.
    EXPECT_EQ(4, background->getBackgroundColor().a);
    EXPECT_FALSE(background->getIsVisible());
}

} // namespace
