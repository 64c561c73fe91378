// The map file reader.
#include "TQMapGrid.h"

#include <cstddef>

namespace {

// The text's lines one by one, each without its line end.
class LineReader {
public:
    // Only a reference is kept, so the text must outlive the reader.
    explicit LineReader(const std::string& text) : m_text(text) {}

    bool next(std::string* line)
    {
        // A line end at the very end of the text leaves m_at at the text's size, so no empty line
        // follows it; an empty text gives no line at all.
        if (m_at >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_at);
        if (end == std::string::npos)
            end = m_text.size();
        std::size_t stop = end;
        // The first test keeps an empty line from looking at the character before it. One '\r' at
        // most is dropped.
        if (stop > m_at && m_text[stop - 1] == '\r')
            --stop;
        line->assign(m_text, m_at, stop - m_at);
        // Without a last line end this goes one past the size, which the test at the top also
        // takes as the end.
        m_at = end + 1;
        ++m_number;
        return true;
    }
    // The number of the line last handed out. A failed next() does not raise it, so the caller
    // adds 1 to name the missing line.
    int number() const { return m_number; }

private:
    const std::string& m_text;
    std::size_t m_at = 0;
    int m_number = 0;
};

// A whole number of at most five digits from 1 to the limit, at *at, which moves past it.
bool readWhole(const std::string& line, std::size_t* at, int limit, int* out)
{
    std::size_t i = *at;
    long value = 0;
    // Taking up to six digits lets the check below tell a number that is too long, while the value
    // stays under 1000000 and cannot overflow. "00032" reads as 32, but "000032" is refused.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - *at < 6) {
        value = value * 10 + (line[i] - '0');
        ++i;
    }
    if (i == *at || i - *at > 5 || value < 1 || value > limit)
        return false;
    *at = i;
    *out = static_cast<int>(value);
    return true;
}

// "<key> <a> <b>" with both numbers from 1 to the limit.
bool readPair(const std::string& line, const char* key, int limit, int* a, int* b)
{
    // The space belongs to the prefix, so the key "cell" does not match the line "cells 6 4".
    const std::string prefix = std::string(key) + " ";
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::size_t at = prefix.size();
    if (!readWhole(line, &at, limit, a) || at >= line.size() || line[at] != ' ')
        return false;
    ++at;
    // Nothing may follow the second number, not even a blank.
    return readWhole(line, &at, limit, b) && at == line.size();
}

// Answers false in every case, so a caller can report and return in one statement; a null error
// drops the text.
bool refuse(std::string* error, int line, const std::string& why)
{
    if (error)
        *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

} // namespace

bool TQMapGrid::parse(const std::string& text, TQMapGrid* out, std::string* error)
{
    LineReader reader(text);
    std::string line;
    int cell[2] = {0, 0};
    int cells[2] = {0, 0};
    int scene[2] = {0, 0};
    const struct {
        const char* key;
        int limit;
        int* values;
    } headers[] = {{"cell", kMaxUnits, cell}, {"cells", kMaxSide, cells}, {"scene", kMaxUnits, scene}};
    for (const auto& header : headers) {
        if (!reader.next(&line))
            return refuse(error, reader.number() + 1, std::string("missing \"") + header.key + " <a> <b>\"");
        if (!readPair(line, header.key, header.limit, &header.values[0], &header.values[1]))
            return refuse(error, reader.number(),
                          std::string("expected \"") + header.key + " <a> <b>\" with whole numbers from 1 to " +
                              std::to_string(header.limit));
    }
    const int columns = cells[0];
    const int rows = cells[1];
    // Tested before the cells are allocated. Both sides are at most 4096, so the product is at
    // most 16777216 and fits a long. The header "cells" is the second line, hence the 2.
    if (static_cast<long>(columns) * rows > kMaxCells)
        return refuse(error, 2, "more than " + std::to_string(kMaxCells) + " cells");
    std::vector<std::uint8_t> blocked(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        if (!reader.next(&line))
            return refuse(error, reader.number() + 1, "missing row " + std::to_string(y + 1) + " of " +
                                                          std::to_string(rows));
        if (line.size() != static_cast<std::size_t>(columns))
            return refuse(error, reader.number(), "a row of " + std::to_string(line.size()) + " cells, not " +
                                                      std::to_string(columns));
        for (int x = 0; x < columns; ++x) {
            const char c = line[static_cast<std::size_t>(x)];
            if (c != '.' && c != '#')
                return refuse(error, reader.number(), "column " + std::to_string(x + 1) + " is not '.' or '#'");
            // Row after row, the index isBlocked() uses: with 6 columns, cell x 3, y 3 is at 3 * 6
            // + 3 = 21.
            blocked[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x)] =
                c == '#';
        }
    }
    if (reader.next(&line))
        return refuse(error, reader.number(), "more lines than the " + std::to_string(rows) + " rows");
    // Nothing can be refused from here on, so *out changes only for a text that passed whole.
    out->m_columns = columns;
    out->m_rows = rows;
    out->m_cellSize = Size(static_cast<float>(cell[0]), static_cast<float>(cell[1]));
    out->m_sceneSize = Size(static_cast<float>(scene[0]), static_cast<float>(scene[1]));
    out->m_blocked.swap(blocked);
    return true;
}
