// Per-target entries of the Scheduler and the ActionManager: ordered, found in O(1), safe to change while walked.
#pragma once

#include "EngineObject.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

// What every entry carries. An entry retains its target from creation until it is removed.
struct TargetEntry {
    EngineObject* target = nullptr;
    // Entries are walked by ascending order key, equal keys in arrival order.
    int orderKey = 0;
    bool dead = false;
    virtual ~TargetEntry() = default;
};

// Removing an entry marks it dead and releases its target at once; the entry itself is freed later, when no
// walk is running, so a walk may keep using the entry it stands on. Compaction is amortised and an entry whose
// key is the largest so far is appended, so adding and removing n targets of one key costs O(n log n); walking
// allocates nothing.
template <class Entry>
class TargetTable {
public:
    TargetTable() = default;
    TargetTable(const TargetTable&) = delete;
    TargetTable& operator=(const TargetTable&) = delete;
    ~TargetTable() { removeAll(); compactNow(); }

    Entry* find(const EngineObject* target) const
    {
        auto it = m_index.find(target);
        return it == m_index.end() ? nullptr : it->second;
    }

    // The live entry of the target, or a new one placed by its order key (which retains the target).
    Entry* obtain(EngineObject* target, int orderKey = 0)
    {
        if (Entry* existing = find(target))
            return existing;
        auto* entry = new Entry();
        entry->target = target;
        entry->orderKey = orderKey;
        target->retain();
        m_index.emplace(target, entry);
        // A walk must not see its positions shift, so entries made during one join the order when it ends.
        if (m_walkDepth > 0)
            m_arrived.push_back(entry);
        else
            place(entry);
        return entry;
    }

    // Marks the entry dead; releasing the target comes last because it may run destructors that use this table.
    void remove(Entry* entry)
    {
        if (!entry || entry->dead)
            return;
        entry->dead = true;
        ++m_deadCount;
        m_index.erase(entry->target);
        EngineObject* target = entry->target;
        if (m_walkDepth == 0 && m_deadCount > 16 && m_deadCount * 2 > m_order.size())
            compactNow();
        target->release();
    }

    void removeAll()
    {
        // As a walk, so that targets released on the way may add or remove entries safely.
        walk([this](Entry* entry) { remove(entry); });
    }

    // Calls f(entry) for every live entry that existed when the walk began; entries added meanwhile wait for the
    // next walk, entries removed meanwhile are skipped. Walks may nest.
    template <class F>
    void walk(F&& f)
    {
        ++m_walkDepth;
        const std::size_t count = m_order.size();
        for (std::size_t i = 0; i < count && i < m_order.size(); ++i) {
            Entry* entry = m_order[i];
            if (!entry->dead)
                f(entry);
        }
        if (--m_walkDepth == 0) {
            for (Entry* arrived : m_arrived)
                place(arrived);
            m_arrived.clear();
            if (m_deadCount > 0)
                compactNow();
        }
    }

    std::size_t liveCount() const { return m_order.size() + m_arrived.size() - m_deadCount; }
    bool isWalking() const { return m_walkDepth > 0; }

private:
    void place(Entry* entry)
    {
        auto at = std::upper_bound(m_order.begin(), m_order.end(), entry->orderKey,
                                   [](int key, const Entry* e) { return key < e->orderKey; });
        m_order.insert(at, entry);
    }

    // Frees the dead entries and closes the gaps, keeping the order of the live ones.
    void compactNow()
    {
        std::size_t kept = 0;
        for (Entry* entry : m_order) {
            if (entry->dead)
                delete entry;
            else
                m_order[kept++] = entry;
        }
        m_order.resize(kept);
        m_deadCount = 0;
    }

    std::vector<Entry*> m_order;
    std::vector<Entry*> m_arrived;
    std::unordered_map<const EngineObject*, Entry*> m_index;
    std::size_t m_deadCount = 0;
    int m_walkDepth = 0;
};
