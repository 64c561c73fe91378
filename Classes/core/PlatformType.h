// The platform the game runs on, as Global::getRuningPlatform answers it.
#pragma once

enum PlatformType : int {
    PlatformTypeWin32 = 0,
    PlatformTypeAndroid,
    PlatformTypeIos,
};
