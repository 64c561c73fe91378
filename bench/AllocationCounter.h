// Counts every heap allocation of the process, so a benchmark can tell how many its measured work made.
#pragma once

// It replaces the global operator new and delete: include it in the one source file of a benchmark.
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<unsigned long long> g_allocations{0};

__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Kept out of line, so the compiler never pairs a malloc it sees inlined with a delete.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
