// One plain value as an engine object, so that object arrays can hold flags and sizes.
#pragma once

#include "EngineObject.h"

namespace TQEngine {

template <class T>
class TQNumber : public EngineObject {
public:
    explicit TQNumber(T value = T()) : m_value(value) {}

    T getValue() const { return m_value; }
    void setValue(T value) { m_value = value; }

private:
    T m_value;
};

} // namespace TQEngine
