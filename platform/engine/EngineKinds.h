// The engine kinds under their namespace-qualified names: the script types a binding tests apart from the
// plain ones, so a value passes only under the name it was pushed with.
#pragma once

#include "Color.h"
#include "EngineObject.h"
#include "Geometry.h"

namespace EngineKinds {
using Rect = ::Rect;
using Color4B = ::Color4B;
using EngineObject = ::EngineObject;
} // namespace EngineKinds
