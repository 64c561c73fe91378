// The scroll events a TQScrollBox reports to its script handler.
#pragma once

namespace TQEngine {

enum ScrollEvent : int {
    Begin_Scroll = 0,
    End_Scroll,
};

} // namespace TQEngine
