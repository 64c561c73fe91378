// The index beside the sensitive-word lists: one compressed prefix tree per first character, so that a text
// position is tested against a whole list in one walk over the text's bytes instead of one compare per word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class WordIndex {
public:
    // Adds a word under the key of its first character (never -1). Every word of a key begins with the key's
    // low byte, so the tree holds the bytes after it (`tail`). False when the key holds the word already.
    bool add(long long key, const unsigned char* tail, std::size_t length);
    // True when a word of the key, its first byte taken as matched, continues with the first bytes of `tail`.
    bool matches(long long key, const unsigned char* tail, std::size_t length) const;

private:
    // One link of a tree with the node it leads to, all trees in one open-addressed table: a tree's root under
    // its key with the top bit set (keys are at most 48 bits), a child under (parent << 8 | first byte of the
    // child's label). A node stands for the bytes of its label, which lie in one byte pool, the first few also
    // in the slot; a word ends where `wordEnds` is set. Each node has one link, so a step of a walk reads one
    // slot, and most walks end on a byte of that slot.
    static constexpr std::size_t kInlineBytes = 3;
    struct Slot {
        std::uint64_t link;
        std::uint32_t node;
        std::uint32_t labelStart;
        std::uint32_t labelLength;
        unsigned char labelHead[kInlineBytes];
        bool wordEnds;
    };
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};
    static constexpr int kFirstBits = 10;
    static std::uint64_t rootLink(long long key) { return std::uint64_t{1} << 63 | static_cast<std::uint64_t>(key); }
    static std::uint64_t childLink(std::uint32_t node, unsigned char byte) { return std::uint64_t{node} << 8 | byte; }

    // The slot that holds the link, or the free slot where it would go.
    std::size_t slotOf(std::uint64_t link) const;
    // The slot of the link, or null.
    const Slot* follow(std::uint64_t link) const;
    // Stores the slot under its link, adding the link when it is new, with the head of its label.
    void store(Slot slot);

    std::vector<Slot> m_slots; // a power of two long, at most half in use
    std::size_t m_linkCount = 0;
    int m_hashShift = 64; // 64 minus the bits of the table's length
    std::uint32_t m_nodeCount = 0;
    std::vector<unsigned char> m_labels;
};
