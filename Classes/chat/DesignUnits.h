// Design units to points, by which the chat lays out its widgets as the UI scales.
#pragma once

#include "UiMetrics.h"

class DesignUnits {
public:
    DesignUnits() = delete;

    // n units as a horizontal and as a vertical length in points: uiScale × n × 750 / 640, in single precision
    // and in that order.
    static float x(float n) { return uiScale().x * n * 750 / 640; }
    static float y(float n) { return uiScale().y * n * 750 / 640; }
};
