// The colours that the markup's colour codes select.
#pragma once

#include "Color.h"

struct ChatColorTable {
    static constexpr int kCount = 13;
    // Codes 00 to 12.
    static const Color3B kColors[kCount];

    // The colour of a code from 0 to 99 at full alpha. The table ends at 12: a larger code reads no entry and
    // keeps the current colour.
    static Color4B colorOfCode(int code, const Color4B& current);
};
