// The demo scene's layout: drawn for a window of 1334x750 points and stretched to the window there is (the
// pictures follow the window through the art scale).
#pragma once

#include "Geometry.h"

// A point (or a size, read as one) of the layout in the window's points.
Point demoPlace(float x, float y);
