// The member-function form of callbacks that hand over one object: a loaded texture, a finished animation.
#pragma once

#include "EngineObject.h"

using ObjectCallbackSelector = void (EngineObject::*)(EngineObject*);
template <class T>
ObjectCallbackSelector objectCallbackSelector(void (T::*member)(EngineObject*))
{
    return static_cast<ObjectCallbackSelector>(member);
}
