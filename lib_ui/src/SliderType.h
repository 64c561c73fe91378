// The axis a TQSlider's length runs along.
#pragma once

namespace TQEngine {

enum SliderType : int {
    SliderTypeHorizontal = 0,
    SliderTypeVertical,
};

} // namespace TQEngine
