// The engine core's base of device services, which the game's device manager extends.
#pragma once

#include "EngineObject.h"

class TQDevice : public EngineObject {
public:
    TQDevice();
    ~TQDevice() override;
};
