// The move events a TQRole reports to its script handler (the first name is spelled so).
#pragma once

namespace TQEngine {

enum LuaRoleMoveEvent : int {
    LuaRoleMoveBeing = 0,
    LuaRoleMoveEnd,
};

} // namespace TQEngine
