// Compressed prefix trees of the sensitive words, keyed by first character, in one open-addressed table.
#include "WordIndex.h"

#include <cstring>
#include <utility>

// Each key has a tree whose nodes are slots found by link, a number built from the parent node and
// the first byte of the label; the label bytes lie in m_labels. add follows matching labels,
// splits one where the word leaves it and appends the remainder as a leaf, while matches takes the
// same path and stops at the first word end. slotOf probes onward from the hash to the link's slot
// or the free one where it belongs. It therefore needs a power-of-two table with a free slot,
// which store ensures by growing early.
std::size_t WordIndex::slotOf(std::uint64_t link) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = static_cast<std::size_t>((link * 0x9E3779B97F4A7C15ull) >> m_hashShift);
    while (m_slots[at].link != link && m_slots[at].link != kFree)
        at = (at + 1) & mask;
    return at;
}

const WordIndex::Slot* WordIndex::follow(std::uint64_t link) const
{
    if (m_slots.empty())
        return nullptr;
    const Slot& slot = m_slots[slotOf(link)];
    return slot.link == link ? &slot : nullptr;
}

void WordIndex::store(Slot slot)
{
    // The label's first bytes are repeated in the slot so that matches can often decide without
    // reading m_labels. They are refilled on each store because a split moves labelStart, and the
    // label must already be in m_labels.
    for (std::size_t i = 0; i < kInlineBytes; ++i)
        slot.labelHead[i] = i < slot.labelLength ? m_labels[slot.labelStart + i] : 0;
    // Keeps the table at most half full: with 16 slots, the ninth link doubles it to 32.
    if ((m_linkCount + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? std::size_t{1} << kFirstBits : old.size() * 2, Slot{kFree, 0, 0, 0, {}, false});
        // One bit less of shift lets the hash reach the doubled range; it must be set before the
        // old slots are placed again.
        m_hashShift = old.empty() ? 64 - kFirstBits : m_hashShift - 1;
        for (const Slot& moved : old) {
            if (moved.link != kFree)
                m_slots[slotOf(moved.link)] = moved;
        }
    }
    Slot& at = m_slots[slotOf(slot.link)];
    if (at.link == kFree)
        ++m_linkCount;
    at = slot;
}

bool WordIndex::add(long long key, const unsigned char* tail, std::size_t length)
{
    if (key < 0)
        return false;
    std::uint64_t link = rootLink(key);
    std::size_t at = 0;
    while (const Slot* found = follow(link)) {
        // Worked on as a copy, because store may rebuild the table and leave found dangling.
        Slot node = *found;
        std::size_t common = 0;
        while (common < node.labelLength && at + common < length && m_labels[node.labelStart + common] == tail[at + common])
            ++common;
        if (common < node.labelLength) {
            // The word leaves the label (or ends) inside it: the label's head becomes a node of its own, which
            // takes over the link; the rest keeps the node's number, so its children keep their links.
            const Slot head{link, m_nodeCount++, node.labelStart, static_cast<std::uint32_t>(common), {}, false};
            // With label "abcd" and tail "abxy", common is 2: the head keeps "ab", the rest
            // becomes "cd", and the loop ends with "xy" left for a new leaf.
            Slot rest = node;
            rest.labelStart += static_cast<std::uint32_t>(common);
            rest.labelLength -= static_cast<std::uint32_t>(common);
            rest.link = childLink(head.node, m_labels[rest.labelStart]);
            store(head);
            store(rest);
            node = head;
        }
        at += common;
        if (at == length) {
            // A word that is already present changes nothing and answers false.
            if (node.wordEnds)
                return false;
            node.wordEnds = true;
            store(node);
            return true;
        }
        link = childLink(node.node, tail[at]);
    }
    const auto labelStart = static_cast<std::uint32_t>(m_labels.size());
    m_labels.insert(m_labels.end(), tail + at, tail + length);
    // An empty tail under a new key gives a root with an empty label, which then matches every
    // text under that key.
    store(Slot{link, m_nodeCount++, labelStart, static_cast<std::uint32_t>(length - at), {}, true});
    return true;
}

bool WordIndex::matches(long long key, const unsigned char* tail, std::size_t length) const
{
    const Slot* node = key < 0 ? nullptr : follow(rootLink(key));
    std::size_t at = 0;
    // A child's link holds the first byte of its label, so only a root's label is compared from its start.
    std::size_t known = 0;
    while (node) {
        const std::size_t label = node->labelLength;
        // at never exceeds length, so this subtraction cannot wrap, and the comparisons below stay
        // inside the tail.
        if (length - at < label)
            return false;
        const std::size_t inSlot = label < kInlineBytes ? label : kInlineBytes;
        for (std::size_t i = known; i < inSlot; ++i) {
            if (tail[at + i] != node->labelHead[i])
                return false;
        }
        if (label > inSlot && std::memcmp(tail + at + inSlot, m_labels.data() + node->labelStart + inSlot, label - inSlot) != 0)
            return false;
        at += label;
        // A stored word matches as a prefix: with "ab" stored, the tail "abxyz" is accepted here
        // without reading "xyz".
        if (node->wordEnds)
            return true;
        if (at == length)
            return false;
        node = follow(childLink(node->node, tail[at]));
        known = 1;
    }
    return false;
}
