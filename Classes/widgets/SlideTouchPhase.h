// The touch phases a TQSlideNode reports to its script handler.
#pragma once

enum SlideTouchPhase : int {
    TouchesBegan = 0,
    TouchesMoved,
    TouchesEnded,
};
