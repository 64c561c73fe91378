// Factories hand out new objects autoreleased; this keeps each factory to one line.
#pragma once

template <class T>
T* autoreleased(T* object)
{
    object->autorelease();
    return object;
}
