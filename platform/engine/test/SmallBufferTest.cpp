// Scratch space on the stack up to its size, on the heap past it, filled either way.
#include "SmallBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(SmallBuffer, HoldsAsManyElementsAsAskedForOnTheStackOrOnTheHeap)
{
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{5}, std::size_t{100}}) {
        SCOPED_TRACE(count);
        SmallBuffer<int, 4> buffer(count, 7);
        const auto* self = reinterpret_cast<const unsigned char*>(&buffer);
        const auto* data = reinterpret_cast<const unsigned char*>(buffer.data());
        const bool inside = data >= self && data < self + sizeof buffer;
        EXPECT_EQ(inside, count <= 4);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(buffer[i], 7);
            buffer[i] = static_cast<int>(i);
        }
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(buffer.data()[i], static_cast<int>(i));
    }
}
