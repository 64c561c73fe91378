// The scene, the window stack, windows and controllers as the scripts see them: the default styles, the stack
// read in order, the handlers and their release, the titles and selectors, on a running scene.
#include "AutoreleasePool.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "LuaHandlerRegistry.h"
#include "ScriptFixture.h"
#include "TQBaseScene.h"
#include "TQNavigationController.h"
#include "TQWindow.h"
#include "TQWindowController.h"
#include "UiMetrics.h"
#include "WindowSkins.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// Drives the scene, the window stack and its controllers through script chunks and checks the
// results from both the script and the native side. SetUp runs a scene and defines the script
// helper make, whose controllers write their events to one shared list. A test changes the stack,
// steps frames with wait, then reads that list with events() and the live handler count with
// handlers(). Events add up until they are read, so the order of these calls matters. Checks made
// a few frames into an animation tell the default styles apart by position and scale.
class ScriptWindowStackTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the chunk below needs its script state, and the scene must
        // be running before the chunk asks for the running scene.
        ScriptFixture::SetUp();
        scene = TQBaseScene::scene();
        director.runScene(scene);
        // make(tag): a 200x100 window in a controller whose events go to the list `events` as "tag:event".
        lua.run("scene = TQBaseScene:getRunningScene() stack = scene:getNavigationController() events = {}"
                " function make(tag)"
                "   local w = TQWindow:window() w:setContentSize(Size(200, 100))"
                "   local c = TQWindowController:controllerWithWindow(w) c:setTag(tag)"
                "   c:luaSetSelectorOnEvent(function(t, e) events[#events + 1] = t .. ':' .. e end)"
                "   return c"
                " end");
    }

    // Reading empties the list, so each check sees only what came since the last one. A call whose
    // result is ignored drops the events so far.
    std::string events()
    {
        std::string list = lua.text("table.concat(events, ' ')");
        lua.run("events = {}");
        return list;
    }
    // Each controller from make adds one handler, so the count follows the controllers still
    // holding theirs.
    int handlers() { return LuaHandlerRegistry::liveCount(engine.luaState()); }
    // Counts 60 frames to the second and rounds to the nearest: 0.4 gives 24 frames and 0.1 gives
    // 6.
    void wait(float seconds) { director.step(static_cast<int>(seconds * 60 + 0.5f)); }

    // Members are destroyed in reverse order, so the director goes before the skins, and both go
    // before the base fixture.
    WindowSkins skins;
    HeadlessDirector director;
    TQBaseScene* scene = nullptr;
};

// Allows less than 0.01 on each axis, since animated positions are float results that need not
// match exactly.
bool near(const Point& a, const Point& b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

// A code-side target of the window's button selectors.
struct Clicks : EngineObject {
    void clicked(SceneNode*) { ++count; }
    int count = 0;
};
} // namespace

TEST_F(ScriptWindowStackTest, TheSceneAndItsStackAreTheNativeOnes)
{
    // Compares native pointers, so a script wrapper around some other scene would not pass.
    EXPECT_EQ(lua.object<TQBaseScene>("scene"), scene);
    EXPECT_EQ(lua.object<TQNavigationController>("stack"), scene->getNavigationController());
    EXPECT_EQ(lua.object<TQNode>("scene:getUINode()"), scene->getUINode());
    // rawequal skips metamethods, so this holds only if the script gets the very same value back,
    // not just an equal one.
    EXPECT_EQ(lua.text("rawequal(stack:bindScene(), scene)"), "true");
    // Making a scene must not make it the running one, which the check two lines below confirms.
    lua.run("other = TQBaseScene:scene()");
    EXPECT_NE(lua.object<TQBaseScene>("other"), scene);
    EXPECT_EQ(lua.text("rawequal(TQBaseScene:getRunningScene(), scene)"), "true");
    EXPECT_EQ(lua.text("tolua.type(other:getUINode())"), "TQNode");
}

TEST_F(ScriptWindowStackTest, PushPopAndRemoveTakeTheirDefaultStyles)
{
    lua.run("a = make(1) stack:pushWindowController(a)");
    auto* first = lua.object<TQWindow>("a:getWindow()");
    ASSERT_NE(first, nullptr);
    // Style 3 slides in from above the screen.
    EXPECT_TRUE(near(first->getPosition(), Point(333.5f, 425)));
    wait(0.4f);
    EXPECT_EQ(events(), "1:0");
    // (333.5, 187.5) is the centre of a 667 by 375 screen. The start height of 425 is 375 plus 50,
    // half the window's height, so the window begins just above the top edge.
    EXPECT_TRUE(near(first->getPosition(), Point(333.5f, 187.5f)));

    lua.run("b = make(2) stack:pushWindowController(b)");
    wait(0.4f);
    EXPECT_EQ(events(), "2:0");
    EXPECT_EQ(handlers(), 2);
    auto* second = lua.object<TQWindow>("b:getWindow()");
    // The test's own reference keeps the window readable after the pop, when its position and
    // parent are still checked. The release below balances it.
    second->retain();
    // Style 2 slides out upwards; the handler went with the controller's clean-up.
    lua.run("stack:popWindowController()");
    // No frame has been stepped since the pop, so event 1 and the release of the handler both
    // happen inside the call.
    EXPECT_EQ(events(), "2:1");
    EXPECT_EQ(handlers(), 1);
    wait(0.1f);
    EXPECT_GT(second->getPosition().y, 187.5f);
    wait(0.3f);
    // Event 4 goes to controller 1, which the pop uncovered, not to the one that left.
    EXPECT_EQ(events(), "1:4");
    EXPECT_EQ(second->getParent(), nullptr);
    second->release();
    // Draining drops the autoreleased references. The script variable b does not keep the
    // controller alive, so using it now raises the object error.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(lua.error("b:getTag()"), selfError("getTag"));

    // Style 4 scales down where the window stands.
    lua.run("stack:removeWindowController(a)");
    EXPECT_EQ(events(), "1:3");
    EXPECT_EQ(handlers(), 0);
    wait(0.1f);
    // Six frames in, the scale has dropped while the position is unchanged, which tells this style
    // from the upward slide.
    EXPECT_LT(first->getScaleX(), 1);
    EXPECT_TRUE(near(first->getPosition(), Point(333.5f, 187.5f)));
    wait(0.4f);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(lua.error("a:getWindow()"), selfError("getWindow"));
    EXPECT_EQ(lua.number("stack:getWindowControllers():count()"), 0);

    lua.run("c = make(3) stack:pushWindowController(c, NavigateStyleNull)");
    wait(0.2f);
    auto* third = lua.object<TQWindow>("c:getWindow()");
    lua.run("stack:removeWindowControllerByTag(3)");
    wait(0.1f);
    EXPECT_LT(third->getScaleX(), 1);
    // The list was not read between push and removal, so both events show, in order.
    EXPECT_EQ(events(), "3:0 3:3");
}

TEST_F(ScriptWindowStackTest, TheStackIsReadInOrderAndRemovingAllIsNotAnimatedByDefault)
{
    lua.run("for tag = 1, 3 do stack:pushWindowController(make(tag), NavigateStyleNull) end");
    wait(0.2f);
    // Drops the events of the three pushes.
    events();
    lua.run("list = stack:getWindowControllers() tags = {}"
            " for i = 0, list:count() - 1 do tags[#tags + 1] = list:objectAtIndex(i):getTag() end");
    EXPECT_EQ(lua.text("table.concat(tags, ',')"), "1,2,3");
    EXPECT_EQ(lua.text("tolua.type(list:objectAtIndex(0))"), "TQWindowController");
    // The script holds the stack's own array and no copy, which is why `list` shows the later
    // reorder and removal without being fetched again.
    EXPECT_EQ(lua.object<EngineArray>("list"), scene->getNavigationController()->getWindowControllers());
    EXPECT_EQ(lua.text("rawequal(list, stack:getWindowControllers())"), "true");
    EXPECT_EQ(lua.text("list:objectAtIndex(3)"), "nil");
    const struct {
        const char* expression;
        const char* value;
    } reads[] = {
        {"stack:rootWindowController():getTag()", "1"},
        {"stack:topWindowController():getTag()", "3"},
        {"stack:getWindowControllerByTag(2):getTag()", "2"},
        {"stack:getWindowControllerByTag(9)", "nil"},
        {"rawequal(stack:topWindowController():bindNavigationController(), stack)", "true"},
        {"rawequal(stack:topWindowController():getWindow(), stack:topWindowController():getWindow())", "true"},
    };
    for (const auto& r : reads)
        EXPECT_EQ(lua.text(r.expression), r.value) << r.expression;

    lua.run("stack:bringWindowControllerToTop(stack:getWindowControllerByTag(1))");
    // Bringing tag 1 to the top turns 1,2,3 into 2,3,1, so index 2 now holds tag 1.
    EXPECT_EQ(lua.number("list:objectAtIndex(2):getTag()"), 1);
    wait(0.4f);
    events();
    lua.run("stack:removeAllWindowControllers()");
    EXPECT_EQ(lua.number("list:count()"), 0);
    wait(0.4f);
    EXPECT_EQ(events(), "");

    // A root only on an empty stack; a modal add tells its end.
    lua.run("root = make(5)");
    EXPECT_EQ(lua.text("stack:setRootWindowController(root)"), "true");
    // The root from the line before is still there, so a second one is refused.
    EXPECT_EQ(lua.text("stack:setRootWindowController(make(6))"), "false");
    lua.run("stack:addWindowController(make(7))");
    wait(0.4f);
    EXPECT_EQ(events(), "7:2");
    lua.run("stack:removeTopWindowController()");
    EXPECT_EQ(events(), "7:3");
    lua.run("stack:removeAllWindowControllers(true)");
    // With true passed, the removal tells the remaining controller, the root with tag 5, through
    // event 3.
    EXPECT_EQ(events(), "5:3");
}

TEST_F(ScriptWindowStackTest, TheBackgroundNodeIsNilBeforeInitAndTheDimLayerAfter)
{
    // Made with new and not yet initialised, so there is no background node. The test owns this
    // reference and releases it at the end.
    auto* raw = new TQWindow();
    give("raw", raw, "TQWindow");
    EXPECT_EQ(lua.text("raw:getBgNode()"), "nil");
    lua.run("raw:setBgColor(Color4B(1, 2, 3, 4)) raw:setBgVisibled(false)");
    // Stops the test here if init fails, because the lines below dereference the background node.
    ASSERT_TRUE(raw->init());
    EXPECT_EQ(lua.object<TQNode>("raw:getBgNode()"), raw->getBgNode());
    // Repeats the setters now that the layer exists. The alpha of 4 is then read natively and the
    // blue of 3 through the script.
    lua.run("raw:setBgColor(Color4B(1, 2, 3, 4)) raw:setBgVisibled(false) bg = raw:getBgNode()");
    EXPECT_EQ(raw->getBgNode()->getBackgroundColor().a, 4);
    EXPECT_FALSE(raw->getBgNode()->getIsVisible());
    EXPECT_EQ(lua.number("bg:getBackgroundColor().b"), 3);
    raw->release();
}

TEST_F(ScriptWindowStackTest, TheThreeArgumentTitleIsWhite)
{
    FrameCapture capture;
    lua.run("w = TQWindow:window() w:setContentSize(Size(200, 100)) scene:getUINode():addChild(w)");
    // Sets a title, steps one frame and lists the vertex colours of the recorded draw commands as
    // "r,g,b,a". Whole lists are compared, so the parts of the frame that stay the same do not
    // matter.
    auto colours = [&](const std::string& title) {
        lua.run("w:setTitle(" + title + ")");
        director.step();
        std::vector<std::string> seen;
        for (const DrawCommand& command : capture.recorder().commands())
            for (const Color4B& c : command.colors)
                seen.push_back(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                               std::to_string(c.a));
        return seen;
    };
    const std::string text = std::string("'Bag', '") + kDefaultFontName + "', 12";
    const std::vector<std::string> threeArguments = colours(text);
    EXPECT_EQ(threeArguments, colours(text + ", Color4B(255, 255, 255, 255)"));
    // The control for the line above: if the title's colour never reached the recorded commands,
    // the red title would match too.
    EXPECT_NE(threeArguments, colours(text + ", Color4B(255, 0, 0, 255)"));
    EXPECT_EQ(threeArguments, colours("'Bag'"));
    // Argument numbers count the object before the colon as 1, so the font is argument 3.
    EXPECT_EQ(lua.error("w:setTitle('Bag', 'font')"), argumentError("setTitle", 3, "string", "[no object]"));
    EXPECT_EQ(lua.error("w:setTitle(1, 2, 3, 4)"), argumentError("setTitle", 3, "number", "[no object]"));
    EXPECT_EQ(lua.error("w:setTitleWithImage('img.png', Size(1, 2))"),
              argumentError("setTitleWithImage", 3, "Size", "[no object]"));
}

TEST_F(ScriptWindowStackTest, SelectorSettersTakeTheSelectorValueNativeCodeHandsOut)
{
    Clicks clicks;
    // Scripts get the addresses of these locals, so they must live as long as the scripts use
    // them.
    NodeCallbackSelector selector = nodeCallbackSelector(&Clicks::clicked);
    const NodeCallbackSelector held = selector;
    give("clicks", static_cast<EngineObject*>(&clicks), "EngineObject");
    give("selector", &selector, "NodeCallbackSelector");
    give("constSelector", &held, "const NodeCallbackSelector");
    // With a centre anchor the 200x100 window spans x 233.5 to 433.5 and y 137.5 to 237.5. Its
    // top-right 20 points start at (413.5, 217.5), so a tap at (428, 232) falls inside.
    lua.run("c = make(4) w = c:getWindow() w:setAnchorPoint(Point(0.5, 0.5)) w:setPosition(333.5, 187.5)"
            " stack:addWindowController(c)");
    wait(0.4f);
    lua.run("w:setCloseButtonSelector(clicks, selector) w:setBackButtonSelector(clicks, selector)");
    // The close button covers the top-right 20x20 points of the window in the centre.
    director.tap(WorldTouch::screen(428, 232));
    EXPECT_EQ(clicks.count, 1);
    // The window is still on the stack: the selector that was set ran in place of closing it.
    EXPECT_EQ(lua.number("stack:getWindowControllers():count()"), 1);
    // A const selector is refused where a plain one is wanted, and an explicit nil is reported
    // differently from a missing argument.
    const std::pair<const char*, std::string> errors[] = {
        {"w:setCloseButtonSelector(clicks, constSelector)",
            argumentError("setCloseButtonSelector", 3, "const NodeCallbackSelector", "NodeCallbackSelector")},
        {"w:setBackButtonSelector(clicks, nil)", argumentError("setBackButtonSelector", 3, "nil", "value")},
        {"w:setBackButtonSelector(clicks)", argumentError("setBackButtonSelector", 3, "[no object]", "NodeCallbackSelector")},
    };
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;
}

TEST_F(ScriptWindowStackTest, HandlersAreTakenOnlyForALiveObjectAndReleasedWithIt)
{
    lua.run("w = TQWindow:window() w:luaSetSelectorOnClose(function(tag) closed = tag end)"
            " w:luaSetSelectorOnTouched(function(tag) touched = tag end) w:setTag(8)"
            " scene:getUINode():addChild(w)");
    EXPECT_EQ(handlers(), 2);
    // A handler replaced is released.
    lua.run("w:luaSetSelectorOnTouched(function(tag) touched = -tag end)");
    // The count would be 3 if the replaced handler were still held.
    EXPECT_EQ(handlers(), 2);
    lua.run("w:removeFromParentAndCleanup(true)");
    // The close handler runs within the removal and still gets the window's tag.
    EXPECT_EQ(lua.number("closed"), 8);
    wait(0.1f);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(lua.error("w:getTag()"), selfError("getTag"));
    EXPECT_EQ(handlers(), 0);

    // The class-wide guide handler hears every push, and a new one replaces it.
    lua.run("TQWindowController:luaSetSelectorOnGuide(function(tag, zero) guided = tag end)");
    lua.run("TQWindowController:luaSetSelectorOnGuide(function(tag, zero) guided = tag * 10 + zero end)");
    // One handler after two calls: the second setter released the first one's function.
    EXPECT_EQ(handlers(), 1);
    lua.run("stack:pushWindowController(make(6), NavigateStyleNull)");
    wait(0.2f);
    // 6 * 10 + 0 gives 60; the replaced handler would have left 6.
    EXPECT_EQ(lua.number("guided"), 60);

    // The calls written with a dot pass the first argument by hand, which lets nil, or a function,
    // stand where the object or class belongs.
    const std::pair<const char*, std::string> errors[] = {
        {"TQWindowController.luaSetSelectorOnEvent(nil, function() end)", selfError("luaSetSelectorOnEvent")},
        {"TQWindow.luaSetSelectorOnClose(nil, function() end)", selfError("luaSetSelectorOnClose")},
        {"TQWindow.luaSetSelectorOnTouched(nil, function() end)", selfError("luaSetSelectorOnTouched")},
        {"TQWindowController.luaSetSelectorOnGuide(function() end)",
            argumentError("luaSetSelectorOnGuide", 1, "function", "TQWindowController")},
        {"stack:topWindowController():luaSetSelectorOnEvent(5)",
            argumentError("luaSetSelectorOnEvent", 2, "number", "LUA_FUNCTION")},
        {"stack:pushWindowController(TQWindow:window())",
            argumentError("pushWindowController", 2, "TQWindow", "TQWindowController")},
        {"stack:pushWindowController(make(9), 'x')", argumentError("pushWindowController", 3, "string", "number")},
        {"stack:popWindowController(nil)", argumentError("popWindowController", 2, "nil", "number")},
        {"stack:removeWindowControllerByTag()", argumentError("removeWindowControllerByTag", 2, "[no object]", "number")},
        {"stack:removeAllWindowControllers(1)", argumentError("removeAllWindowControllers", 2, "number", "boolean")},
        {"TQNavigationController.bindScene(nil)", selfError("bindScene")},
        {"TQBaseScene.getUINode(nil)", selfError("getUINode")},
        {"TQWindowController.controllerWithWindow(TQWindowController, TQNode:node())",
            argumentError("controllerWithWindow", 2, "TQNode", "TQWindow")},
    };
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;
    // make(9) above took a handle for a controller the stack never took; it goes at its clean-up tick.
    wait(0.1f);
    AutoreleasePool::shared().drain();
    // The two left are the guide handler and that of controller 6, which the refused calls left on
    // the stack.
    EXPECT_EQ(handlers(), 2);
}
