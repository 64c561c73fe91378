// One character of a text rendered into a texture: where it lies in the texture, and whether it breaks the line.
#pragma once

#include "Geometry.h"

struct GlyphCell {
    Rect rect;                  // texture pixels, y downwards from the top row
    unsigned char newline = 0;  // non-zero for a line-break character
};
