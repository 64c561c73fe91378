// A member function to call on a target that is not retained: the form of the engine's listeners. A call holds
// the target through it, and works on a copy, so the callee may replace the listener or release its target.
#pragma once

#include "HeldReference.h"

#include <utility>

template <class Selector>
struct TargetSelector {
    EngineObject* target = nullptr;
    Selector selector = nullptr;

    bool isSet() const { return target && selector; }
    template <class... Args>
    void call(Args&&... args) const
    {
        if (!isSet())
            return;
        const TargetSelector copy = *this;
        HeldReference held(copy.target);
        (copy.target->*copy.selector)(std::forward<Args>(args)...);
    }
};
