// The device-service base.
#include "TQDevice.h"

TQDevice::TQDevice() = default;

TQDevice::~TQDevice() = default;
