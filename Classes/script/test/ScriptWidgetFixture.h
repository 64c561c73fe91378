// What the widget API tests share: the script fixture on a running game scene whose UI node the scripts hold
// as `ui`, the skins and pictures the widgets load written into temporary resource roots, the count of live
// handlers and the frame end that lets go of the widgets nobody holds.
#pragma once

#include "AutoreleasePool.h"
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "LuaHandlerRegistry.h"
#include "ScriptFixture.h"
#include "TQBaseScene.h"
#include "WindowSkins.h"

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

// A drawn colour as (r, g, b, a).
using QuadColour = std::tuple<int, int, int, int>;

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

    int handlers() { return LuaHandlerRegistry::liveCount(engine.luaState()); }
    // The end of a frame: unattached widgets are cleaned up and let go.
    void endFrame()
    {
        director.step();
        AutoreleasePool::shared().drain();
    }

    WindowSkins skins;
    HeadlessDirector director;
};
