// What the window-stack, window and drag-node tests share: the window skins, a recording script engine, a
// running TQBaseScene and controllers of small windows with their event handlers.
#pragma once

#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "TQBaseScene.h"
#include "TQNavigationController.h"
#include "TQWindow.h"
#include "TQWindowController.h"
#include "WindowSkins.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace TQEngine {

class StackFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = TQBaseScene::scene();
        ASSERT_NE(nullptr, scene);
        director.runScene(scene);
        stack = scene->getNavigationController();
    }

    void TearDown() override
    {
        for (EngineObject* object : held)
            object->release();
    }

    // The object stays alive until the test ends, also after the stack let it go.
    template <class T>
    T* hold(T* object)
    {
        object->retain();
        held.push_back(object);
        return object;
    }

    // A 200x100 window with the tag, in a controller whose event handler is noted under the tag.
    TQWindowController* controller(int tag, TQWindowController* made = nullptr)
    {
        TQWindow* window = TQWindow::window();
        window->setContentSize(Size(200, 100));
        window->setTag(tag);
        if (made) {
            made->autorelease();
            made->init(window);
        } else {
            made = TQWindowController::controllerWithWindow(window);
        }
        handlers[tag] = engine.newHandler();
        made->luaSetSelectorOnEvent(handlers[tag]);
        return made;
    }

    // One pushed controller per tag, bottom first, with their animations over and the calls so far forgotten.
    std::vector<TQWindowController*> pushAll(const std::vector<int>& tags)
    {
        std::vector<TQWindowController*> pushed;
        for (int tag : tags) {
            pushed.push_back(controller(tag));
            stack->pushWindowController(pushed.back());
        }
        wait(0.4f);
        engine.clearCalls();
        return pushed;
    }

    // The controller events the handler of the tag heard, in order.
    std::vector<int> events(int tag) const
    {
        std::vector<int> codes;
        std::string prefix = "callHandlerWithTwoInts(" + std::to_string(handlers.at(tag)) + "," + std::to_string(tag) + ",";
        for (const std::string& call : engine.calls())
            if (call.rfind(prefix, 0) == 0)
                codes.push_back(std::stoi(call.substr(prefix.size())));
        return codes;
    }
    int eventCount() const { return engine.countCalls("callHandlerWithTwoInts("); }
    // Seconds of frames at 1/60 s.
    void wait(float seconds) { director.step(static_cast<int>(seconds * 60 + 0.5f)); }
    TQNode* ui() const { return scene->getUINode(); }

    WindowSkins skins;
    RecordingScriptEngine engine;
    HeadlessDirector director;
    TQBaseScene* scene = nullptr;
    TQNavigationController* stack = nullptr;
    std::map<int, int> handlers;
    std::vector<EngineObject*> held;
};

} // namespace TQEngine
