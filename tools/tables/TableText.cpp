// The readable text form of a design table and its conversion into the plaintext the store reads.
#include "TableText.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {
// Turns a readable text into plaintext one line at a time: the line loses its ending, is skipped
// when blank or a comment, is split into cells, and has its cells checked against the table's
// columns before the row is added. The first fault ends the work with a message naming the line.
// Rows gather in a local string that reaches the caller only after the last line has passed, so a
// refused text leaves the caller's plaintext as it was.
const std::string::size_type kLineLimit = 4096;

std::string trimmed(const std::string& text)
{
    const std::string::size_type first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::string::size_type start = 0;
    for (std::string::size_type bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start)) {
        cells.push_back(trimmed(line.substr(start, bar - start)));
        start = bar + 1;
    }
    // What follows the last bar counts only when it is not blank, so "1|one" and "1|one|" both
    // give two cells. An empty cell before a bar is kept, as in "1||one", for toPlaintext to
    // refuse.
    const std::string last = trimmed(line.substr(start));
    if (!last.empty())
        cells.push_back(last);
    return cells;
}

bool isInteger(const std::string& cell)
{
    std::string::size_type at = cell[0] == '-' || cell[0] == '+' ? 1 : 0;
    // Refuses a lone sign, where at is 1 and so is the size.
    if (at == cell.size())
        return false;
    for (; at < cell.size(); ++at) {
        if (cell[at] < '0' || cell[at] > '9')
            return false;
    }
    return true;
}

bool isNumber(const std::string& cell)
{
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an older error would otherwise
    // refuse a good number. "1e999" fails here by range, "0.5x" because end stops before the x.
    errno = 0;
    std::strtod(cell.c_str(), &end);
    return end == cell.c_str() + cell.size() && errno == 0;
}
} // namespace

std::string TableText::checkCell(const TableCatalogue::Column& column, const std::string& cell)
{
    switch (column.kind) {
    case TableCatalogue::Kind::Text:
        return std::string();
    case TableCatalogue::Kind::Scale:
        return isNumber(cell) ? std::string() : "is not a number";
    // The reason is worded to follow the quoted cell in toPlaintext's message.
    default:
        return isInteger(cell) ? std::string() : "is not an integer";
    }
}

bool TableText::toPlaintext(const std::string& readable, const TableCatalogue::Table& table, std::string& plaintext,
                            std::string& error)
{
    // Taking the last column's cell as the highest needs at least one column and none before it
    // that reads a later cell; the lookups by column.cell below rely on this. A last column
    // reading cell 8 asks for 9 cells.
    const unsigned int cellsRead = table.columns[table.columnCount - 1].cell + 1;
    std::istringstream lines(readable.compare(0, 3, "\xEF\xBB\xBF") == 0 ? readable.substr(3) : readable);
    std::string result;
    std::string line;
    unsigned int rows = 0;
    // Skipped lines are counted too, so the number in a message is the line in the readable file.
    for (unsigned int number = 1; std::getline(lines, line); ++number) {
        // trimmed drops only spaces and tabs, so a carriage return left after the last bar would
        // become a cell of its own.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string visible = trimmed(line);
        if (visible.empty() || visible[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::vector<std::string> cells = cellsOf(line);
        if (cells.size() < cellsRead) {
            error = where + std::to_string(cells.size()) + " cells, the table reads " + std::to_string(cellsRead);
            return false;
        }
        std::string row;
        for (unsigned int cell = 0; cell < cells.size(); ++cell) {
            if (cells[cell].empty()) {
                error = where + "cell " + std::to_string(cell) + " is empty";
                return false;
            }
            row += cells[cell] + "|";
        }
        for (unsigned int c = 0; c < table.columnCount; ++c) {
            const TableCatalogue::Column& column = table.columns[c];
            const std::string fault = checkCell(column, cells[column.cell]);
            if (!fault.empty()) {
                error = where + "cell " + std::to_string(column.cell) + " (" + column.getter + ") \"" +
                    cells[column.cell] + "\" " + fault;
                return false;
            }
        }
        // The size includes the closing bar but not the line feed added below; a row of exactly
        // 4096 bytes passes.
        if (row.size() > kLineLimit) {
            error = where + "longer than " + std::to_string(kLineLimit) + " bytes";
            return false;
        }
        result += row + "\n";
        ++rows;
    }
    if (rows == 0) {
        error = "no rows";
        return false;
    }
    plaintext.swap(result);
    return true;
}
