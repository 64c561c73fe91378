// Cuts one line of a design-table file into the cells that a record reads.
#include "TableLine.h"

#include <cstdint>
#include <cstring>

namespace {
// Bytes of the word equal to the byte b: the top bit of each such byte set. Exact for the lowest such byte;
// a byte above it may be marked falsely, never one below.
inline uint64_t bytesEqual(uint64_t word, unsigned char b)
{
    const uint64_t x = word ^ (0x0101010101010101ull * b);
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// The first '|' or NUL from text on, noting whether a backslash comes before it: on little-endian machines
// eight bytes at a time while they lie before end (the line's NUL), then byte by byte.
char* nextMark(char* text, const char* end, bool* escaped)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (end - text >= 8) {
        uint64_t word;
        std::memcpy(&word, text, 8);
        const uint64_t stops = bytesEqual(word, '|') | bytesEqual(word, 0);
        const uint64_t slashes = bytesEqual(word, '\\');
        if (stops) {
            const unsigned bits = static_cast<unsigned>(__builtin_ctzll(stops)) & ~7u;
            if (slashes & ((uint64_t(1) << bits) - 1))
                *escaped = true;
            return text + bits / 8;
        }
        if (slashes)
            *escaped = true;
        text += 8;
    }
#else
    (void)end;
#endif
    for (; *text && *text != '|'; ++text)
        *escaped = *escaped || *text == '\\';
    return text;
}
} // namespace

unsigned int TableLine::cutPieces(char* line, size_t length, std::vector<Piece>* pieces)
{
    pieces->clear();
    if (!line)
        return 0;
    // Every line may begin with a byte-order mark: files are concatenated from spreadsheet exports.
    const char* const end = line + length;
    if (std::strncmp(line, "\xEF\xBB\xBF", 3) == 0)
        line += 3;
    unsigned int skipped = 0;
    for (;;) {
        bool escaped = false;
        char* bar = nextMark(line, end, &escaped);
        if (*bar != '|')
            break;
        if (bar == line) {
            ++skipped;
            line = bar + 1;
            continue;
        }
        *bar = '\0';
        // Filled where it lies, so that no copy of it passes through the stack.
        Piece& piece = pieces->emplace_back();
        piece.text = line;
        piece.length = static_cast<unsigned int>(bar - line);
        // Text exported from right-to-left spreadsheets carries direction marks as escape texts.
        if (escaped) {
            removeAll(&piece, "\\u200F");
            removeAll(&piece, "\\u200E");
        }
        line = bar + 1;
    }
    return skipped;
}

void TableLine::removeAll(Piece* piece, const char* text)
{
    const size_t length = std::strlen(text);
    char* read = piece->text;
    char* write = piece->text;
    char* const end = piece->text + piece->length;
    // Writing never passes reading, so every search runs over bytes not yet moved.
    while (read < end) {
        char* found = static_cast<char*>(memmem(read, static_cast<size_t>(end - read), text, length));
        char* stop = found ? found : end;
        std::memmove(write, read, static_cast<size_t>(stop - read));
        write += stop - read;
        read = found ? found + length : end;
    }
    *write = '\0';
    piece->length = static_cast<unsigned int>(write - piece->text);
}

unsigned int TableLine::cutCells(char* line, ObjectArray<TQString>* cells)
{
    if (!line || !cells)
        return 0;
    std::vector<Piece> pieces;
    const unsigned int skipped = cutPieces(line, std::strlen(line), &pieces);
    for (unsigned int i = 0; i < pieces.size(); ++i)
        place(cells, i, pieces[i]);
    while (cells->count() > pieces.size())
        cells->removeLastObject();
    return skipped;
}

TQString* TableLine::place(ObjectArray<TQString>* cells, unsigned int index, const Piece& piece)
{
    TQString* cell = cells->objectAtIndex(index);
    if (cell && cell->retainCount() == 1) {
        cell->assign(piece.text, piece.length);
        return cell;
    }
    cell = new TQString();
    cell->assign(piece.text, piece.length);
    if (index < cells->count())
        cells->replaceObjectAtIndex(index, cell);
    else
        cells->addObject(cell);
    cell->release();
    return cell;
}
