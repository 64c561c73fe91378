// The window-stack events a TQWindowController reports to its script handler.
#pragma once

namespace TQEngine {

enum LuaControllerEvent : int {
    LuaControllerEventPushEnded = 0,
    LuaControllerEventPopBegan,
    LuaControllerEventAddEnded,
    LuaControllerEventRemoveBegan,
    LuaControllerEventBackToSelf,
};

} // namespace TQEngine
