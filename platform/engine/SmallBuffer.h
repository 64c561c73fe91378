// Scratch space of a few elements on the stack, on the heap only when more are asked for, so a drawing call of a
// steady frame (a rectangle, a short polygon) allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

template <class T, std::size_t N>
class SmallBuffer {
public:
    explicit SmallBuffer(std::size_t count, const T& value = T()) : m_data(m_local)
    {
        if (count > N) {
            m_heap.assign(count, value);
            m_data = m_heap.data();
        } else {
            for (std::size_t i = 0; i < count; ++i)
                m_local[i] = value;
        }
    }
    SmallBuffer(const SmallBuffer&) = delete;
    SmallBuffer& operator=(const SmallBuffer&) = delete;

    T* data() { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }

private:
    T m_local[N];
    std::vector<T> m_heap;
    T* m_data;
};
