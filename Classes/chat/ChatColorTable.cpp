// The colours that the markup's colour codes select.
#include "ChatColorTable.h"

// Turns a colour code into an opaque colour by indexing this table, so the row order defines the
// codes: code 3 gives {251, 209, 128}.
const Color3B ChatColorTable::kColors[kCount] = {
    {255, 255, 255}, {0, 255, 85},    {30, 144, 255},  {251, 209, 128}, {255, 165, 0},
    {105, 218, 255}, {255, 255, 255}, {255, 215, 85},  {255, 222, 169}, {255, 255, 0},
    {128, 128, 128}, {221, 51, 34},   {0, 0, 0},
};

Color4B ChatColorTable::colorOfCode(int code, const Color4B& current)
{
    if (code < 0 || code >= kCount)
        return current;
    const Color3B& color = kColors[code];
    return Color4B(color.r, color.g, color.b, 255);
}
