// What the widget API tests share: the script fixture on a running game scene whose UI node the scripts hold
// as `ui`, the skins and pictures the widgets load written into temporary resource roots, the count of live
// handlers and the frame end that lets go of the widgets nobody holds.
#pragma once

#include "AutoreleasePool.h"
#include "DrawRecorder.h"
#include "FigureArt.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "LuaHandlerRegistry.h"
#include "ScriptFixture.h"
#include "TQBaseScene.h"
#include "TQNode.h"
#include "WindowSkins.h"

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// A drawn colour as (r, g, b, a).
using QuadColour = std::tuple<int, int, int, int>;

// A widget class as the lifetime check takes it.
struct WidgetLifetimeCase {
    const char* type;
    const char* make;
    // One of the class's own functions and its arguments, callable on a live widget.
    const char* function;
    const char* arguments;
    // The handler setters that release the handler they replace.
    std::vector<const char*> handlerSetters;
    // The class table that holds the function, when it is not the widget's own.
    const char* owner = nullptr;
};

class ScriptWidgetFixture : public ScriptFixture {
protected:
    // The colours of the pictures below.
    static constexpr uint32_t kRingColour = 0x2040c0ffu;
    static constexpr uint32_t kDotColour = 0xc04020ffu;

    void SetUp() override
    {
        ScriptFixture::SetUp();
        const TempResourceRoots& roots = skins.roots();
        auto fill = [](uint32_t colour) { return [colour](int, int) { return colour; }; };
        // The page dots, the four tab skins, the radio ring and its dot, and the nine-patch skin 0.
        roots.writePng("kernal/page-current.png", 14, 14, fill(0xffffffffu));
        roots.writePng("kernal/page-other.png", 10, 10, fill(0x808080ffu));
        for (const char* name : {"large-current", "large-other", "small-current", "small-other"})
            roots.writePng(std::string("kernal/multi-page-") + name + ".png", 200, 40, fill(0x406080ffu));
        roots.writePng("kernal/radioBtnNormalBg.png", 20, 20, fill(kRingColour));
        roots.writePng("kernal/radioBtnSelected.png", 20, 20, fill(kDotColour));
        roots.writePng("kernal/9Atlas0.png", 30, 30, fill(0x30c030ffu));
        roots.writeResource("kernal/9Atlas0.txt", "left = 10\nright = 10\ntop = 10\nbottom = 10\n");
        director.runScene(TQEngine::TQBaseScene::scene());
        lua.run("ui = TQBaseScene:getRunningScene():getUINode()");
    }

    // The colours of the textured quads the next frame draws.
    std::set<QuadColour> drawnColours(const FrameCapture& capture)
    {
        director.step();
        std::set<QuadColour> colours;
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::TexturedQuad)
                for (const Color4B& c : command.colors)
                    colours.insert({c.r, c.g, c.b, c.a});
        return colours;
    }

    // A widget as the scripts hold it: a nil object and a dead one (removed, then let go at the frame's end) raise
    // the object error naming the function, a handler set again releases the one it replaces (a nil object takes
    // no handle on the way to its error), and a widget that goes takes its handlers with it.
    void expectLifetime(const WidgetLifetimeCase& widget)
    {
        SCOPED_TRACE(widget.type);
        const std::string type = widget.type;
        const std::string function = widget.function;
        const std::string arguments = widget.arguments;
        const std::string ownCall = "w:" + function + "(" + arguments + ")";
        const int before = handlers();
        lua.run("w = " + std::string(widget.make) + " ui:addChild(w)");
        ASSERT_NE(lua.object<TQEngine::TQNode>("w"), nullptr);
        EXPECT_EQ(lua.text("tolua.type(w)"), type);
        lua.run(ownCall);
        const std::string owner = widget.owner ? widget.owner : widget.type;
        EXPECT_EQ(lua.error(owner + "." + function + "(nil" + (arguments.empty() ? "" : ", " + arguments) + ")"),
                  selfError(function));

        int held = 0;
        for (const std::string setter : widget.handlerSetters) {
            lua.run("w:" + setter + "(function() end)");
            lua.run("w:" + setter + "(function() end)");
            EXPECT_EQ(handlers(), before + ++held) << setter;
            EXPECT_EQ(lua.error("w:" + setter + "(5)"), argumentError(setter, 2, "number", "LUA_FUNCTION"));
            EXPECT_EQ(lua.error("w:" + setter + "()"), argumentError(setter, 2, "[no object]", "LUA_FUNCTION"));
            // A nil object takes no handle on the way to its error.
            EXPECT_EQ(lua.error(type + "." + setter + "(nil, function() end)"), selfError(setter));
            EXPECT_EQ(handlers(), before + held) << setter;
        }

        lua.run("w:removeFromParentAndCleanup(true)");
        endFrame();
        EXPECT_EQ(lua.object<TQEngine::TQNode>("w"), nullptr);
        EXPECT_EQ(handlers(), before);
        EXPECT_EQ(lua.error(ownCall), selfError(function));
        for (const std::string setter : widget.handlerSetters) {
            EXPECT_EQ(lua.error("w:" + setter + "(function() end)"), selfError(setter));
            EXPECT_EQ(handlers(), before) << setter;
        }
    }

    // The scene's UI node the scripts hold as `ui`.
    TQEngine::TQNode* uiNode() { return lua.object<TQEngine::TQNode>("ui"); }
    int handlers() { return LuaHandlerRegistry::liveCount(engine.luaState()); }
    // The end of a frame: what the background loader holds back (under manual control) is delivered, and
    // unattached widgets are cleaned up and let go.
    void endFrame()
    {
        loadAllWaiting();
        director.step();
        AutoreleasePool::shared().drain();
    }

    WindowSkins skins;
    HeadlessDirector director;
};
