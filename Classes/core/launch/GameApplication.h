// The game's application: launch sets the engine's defaults and runs the update scene first; background and
// foreground pause and resume the Director and the sound, and on return let the scripts resume their connection.
#pragma once

#include "Application.h"

class GameApplication : public Application {
public:
    GameApplication() = default;

    bool initInstance() override { return true; }
    // True once the update scene runs; false, with no scene running and nothing reported, when it cannot be set up.
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    // Never connects itself: it only tells the scripts, which own the server connection.
    void willEnterForeground() override;
};
