// The layout scale and the default font name that every widget lays itself out with.
#include "UiMetrics.h"

#include "Director.h"

namespace {
bool s_uiScaleComputed = false;
Point s_uiScale;
}

Point uiScale()
{
    if (s_uiScaleComputed)
        return s_uiScale;
    const Size window = Director::sharedDirector()->getWinSize();
    const float w = window.width;
    const float h = window.height;
    const float a = w / 480.0f * 960.0f / 1334.0f;
    const float b = h / 320.0f * 640.0f / 750.0f;
    const float s = b < a ? b : a;
    // Before the window exists there is nothing to scale to; keeping that would zero every layout.
    if (w > 0 && h > 0) {
        s_uiScale = Point(s, s);
        s_uiScaleComputed = true;
    }
    return Point(s, s);
}

float designUnit() { return uiScale().x * 750.0f / 640.0f; }

float artScale() { return uiScale().x * 0.5f * Director::sharedDirector()->getContentScaleFactor(); }
