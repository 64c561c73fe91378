// The demo layout.
#include "DemoLayout.h"

#include "Director.h"

namespace {
// Scales each axis separately: x 667 in a window 2668 points wide becomes 1334.
constexpr float kLayoutWidth = 1334, kLayoutHeight = 750;
}

Point demoPlace(float x, float y)
{
    const Size window = Director::sharedDirector()->getWinSize();
    return Point(x * window.width / kLayoutWidth, y * window.height / kLayoutHeight);
}
