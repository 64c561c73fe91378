// The cells of one design-table row as a record reads them.
#include "TableCells.h"

#include "TableCell.h"
#include "TableArena.h"

#include <cstdint>
#include <cstring>

namespace {
// The value of a piece of one to eight decimal digits, read eight bytes at a time; false for any other piece.
bool shortDecimal(const TableLine::Piece& piece, int* value)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const unsigned length = piece.length;
    if (length == 0 || length > 8)
        return false;
    uint64_t word;
    std::memcpy(&word, piece.text, 8);
    const uint64_t mask = length == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * length)) - 1;
    word &= mask;
    // Every kept byte from '0' to '9': its high nibble 3, and still 3 after adding 6.
    const uint64_t threes = 0x3030303030303030ull & mask;
    if ((word & 0xF0F0F0F0F0F0F0F0ull) != threes || ((word + (0x0606060606060606ull & mask)) & 0xF0F0F0F0F0F0F0F0ull) != threes)
        return false;
    // The digits moved up to end the word, leading zeros before them, then combined in pairs, fours, eights.
    uint64_t digits = (word - threes) << (8 * (8 - length));
    digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
    digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFull;
    digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFull;
    *value = static_cast<int>(digits);
    return true;
#else
    (void)piece;
    (void)value;
    return false;
#endif
}
} // namespace

int TableCells::integer(unsigned int index) const
{
    int value = 0;
    if (m_pieces && index < m_pieces->size() && shortDecimal((*m_pieces)[index], &value))
        return value;
    return TableCell::toInt(text(index));
}

TQString* TableCells::keep(unsigned int index) const
{
    if (m_pieces) {
        // The arena's reference keeps the string for the process; the keeper gets one of its own.
        TQString* kept = m_arena->makeString();
        if (index < m_pieces->size())
            kept->assign((*m_pieces)[index].text, (*m_pieces)[index].length);
        kept->retain();
        return kept;
    }
    TQString* cell = m_strings ? m_strings->objectAtIndex(index) : nullptr;
    if (!cell)
        return new TQString();
    cell->retain();
    return cell;
}
