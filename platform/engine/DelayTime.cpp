// Pauses inside sequences.
#include "DelayTime.h"

#include "Autoreleased.h"

// Makes the autoreleased pause; the waiting is just the inherited duration.
DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }
