// The layout scale and the default font name that every widget lays itself out with.
#pragma once

#include "Geometry.h"

// The UI scale (s, s) from the Director's window size in points, computed at the first call that finds a
// window and kept for the process. Design units become points by multiplying with s * 750 / 640.
Point uiScale();

// Points per design unit: uiScale × 750 / 640, the length unit of the battle's layout.
float designUnit();

// The art scale: texture pixels to drawn pixels, uiScale × 0.5 × the content scale factor.
float artScale();

// The font every widget names when its caller names none.
constexpr const char* kDefaultFontName = "ArialRoundedMTBold";
