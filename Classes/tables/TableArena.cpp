// The records of one design table and the strings they keep, made in blocks that live as long as the process.
#include "TableArena.h"

TableArena* TableArena::forTheProcess(size_t expected)
{
    // Never destroyed, so every block stays reachable (and the leak checker sees it so).
    static auto* arenas = new std::vector<std::unique_ptr<TableArena>>();
    arenas->emplace_back(new TableArena(expected));
    return arenas->back().get();
}

void* TableArena::allocate(size_t size)
{
    const size_t unit = sizeof(std::max_align_t);
    const size_t units = (size + unit - 1) / unit;
    const size_t blockUnits = m_blockSize / unit;
    if (m_blocks.empty() || m_used + units > blockUnits) {
        // The first block is sized for the whole table; one that runs over gets smaller ones after it.
        if (!m_blocks.empty())
            m_blockSize = m_blockSize / 4 < kMinimumBlock ? kMinimumBlock : m_blockSize / 4;
        const size_t newUnits = units > m_blockSize / unit ? units : m_blockSize / unit;
        m_blocks.emplace_back(new std::max_align_t[newUnits]);
        m_blockSize = newUnits * unit;
        m_used = 0;
    }
    void* at = m_blocks.back().get() + m_used;
    m_used += units;
    return at;
}
