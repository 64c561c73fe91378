// How the window stack animates a controller in and out.
#pragma once

namespace TQEngine {

enum NavigateStyle : int {
    NavigateStyleRightToLeft = 0,
    NavigateStyleLeftToRight,
    NavigateStyleBottomToTop,
    NavigateStyleTopToBottom,
    NavigateStyleScale,
    NavigateStyleNull,
};

} // namespace TQEngine
