// The records of one design table and the strings they keep, made in blocks that live as long as the process.
#pragma once

#include "TQString.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// The store never lets its records die, so they and their texts are never freed one by one: each comes out
// of a block. A string the arena makes has the arena's reference for good, so no release brings it to zero;
// its text, when longer than a string keeps inline, has a buffer of its own.
class TableArena {
public:
    // An arena for about `expected` bytes, kept for the process (never destroyed).
    static TableArena* forTheProcess(size_t expected);

    TableArena(const TableArena&) = delete;
    TableArena& operator=(const TableArena&) = delete;

    // Memory for an object of that size, aligned for any object.
    void* allocate(size_t size);
    // A new empty string; the arena's reference is its one reference.
    TQString* makeString() { return new (allocate(sizeof(TQString))) TQString(); }

private:
    explicit TableArena(size_t expected) : m_blockSize(expected < kMinimumBlock ? kMinimumBlock : expected) {}

    static constexpr size_t kMinimumBlock = 4096;
    size_t m_blockSize;
    size_t m_used = 0;
    std::vector<std::unique_ptr<std::max_align_t[]>> m_blocks;
};
