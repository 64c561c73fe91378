// Counts the heap blocks a benchmark process asks for, by every route, so a benchmark can tell how many its
// measured work made.
#pragma once

// Include it in the one source file of a benchmark executable: it replaces the global operator new and
// delete and, for the whole process (shared libraries included), glibc's malloc family. Each replacement
// counts the call and forwards to glibc's own allocator, so there stays one heap and no count is taken twice:
// - `newCalls`: operator new in every form (plain, array, nothrow, aligned);
// - `mallocCalls`: malloc, calloc, realloc with a non-zero size, posix_memalign, aligned_alloc and memalign,
//   made by C code and libraries (operator new does not go through them);
// - `luaCalls`: blocks handed out or resized by `countingLuaAllocate`, the allocator a benchmark gives to its
//   Lua state (it forwards to glibc directly, so its blocks are not in `mallocCalls`).
// Frees are not counted; `total` is the sum of the three.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace AllocationCounter {
inline std::atomic<unsigned long long> g_new{0};
inline std::atomic<unsigned long long> g_malloc{0};
inline std::atomic<unsigned long long> g_lua{0};

inline unsigned long long newCalls() { return g_new.load(std::memory_order_relaxed); }
inline unsigned long long mallocCalls() { return g_malloc.load(std::memory_order_relaxed); }
inline unsigned long long luaCalls() { return g_lua.load(std::memory_order_relaxed); }
inline unsigned long long total() { return newCalls() + mallocCalls() + luaCalls(); }

inline void countNew() { g_new.fetch_add(1, std::memory_order_relaxed); }
inline void countMalloc() { g_malloc.fetch_add(1, std::memory_order_relaxed); }
} // namespace AllocationCounter

// The Lua allocator contract: nsize 0 frees, anything else hands out or resizes a block.
inline void* countingLuaAllocate(void*, void* block, std::size_t, std::size_t nsize)
{
    if (nsize == 0) {
        __libc_free(block);
        return nullptr;
    }
    AllocationCounter::g_lua.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, nsize);
}

namespace AllocationCounterDetail {
inline void* allocateOrThrow(std::size_t size)
{
    AllocationCounter::countNew();
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

inline void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    AllocationCounter::countNew();
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace AllocationCounterDetail

// Kept out of line, so the compiler never pairs an allocation it sees inlined with a delete.
__attribute__((noinline)) void* operator new(std::size_t size) { return AllocationCounterDetail::allocateOrThrow(size); }
__attribute__((noinline)) void* operator new[](std::size_t size) { return AllocationCounterDetail::allocateOrThrow(size); }
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    AllocationCounter::countNew();
    return __libc_malloc(size ? size : 1);
}
__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    AllocationCounter::countNew();
    return __libc_malloc(size ? size : 1);
}
__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocationCounterDetail::allocateAlignedOrThrow(size, alignment);
}
__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocationCounterDetail::allocateAlignedOrThrow(size, alignment);
}
__attribute__((noinline)) void operator delete(void* p) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }

// glibc lets a program replace its malloc family; these count and hand the call on to glibc's allocator.
extern "C" {
void* malloc(std::size_t size) noexcept
{
    AllocationCounter::countMalloc();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept
{
    AllocationCounter::countMalloc();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept
{
    if (size != 0)
        AllocationCounter::countMalloc();
    return __libc_realloc(block, size);
}
void free(void* block) noexcept { __libc_free(block); }
void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    AllocationCounter::countMalloc();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    AllocationCounter::countMalloc();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    AllocationCounter::countMalloc();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *block = p;
    return 0;
}
}
