// A showcase of the picture widgets: sheet frames (trimmed, rotated, flipped) drawn as plain images and the same in one
// image batch node, digit nodes in several fonts, and two progress bars, from the demo's own art.
#pragma once

#include "TQNode.h"

class DemoWidgets : public TQEngine::TQNode {
public:
    // A window-sized node holding them all; null when its init fails.
    static DemoWidgets* create();
    bool init() override;
};
