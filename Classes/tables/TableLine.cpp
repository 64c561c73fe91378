// Cuts one line of a design-table file into the cells that a record reads.
#include "TableLine.h"

#include <cstring>

unsigned int TableLine::cutCells(char* line, ObjectArray<TQString>* cells)
{
    if (!line || !cells)
        return 0;
    // Every line may begin with a byte-order mark: files are concatenated from spreadsheet exports.
    if (std::strncmp(line, "\xEF\xBB\xBF", 3) == 0)
        line += 3;
    unsigned int skipped = 0;
    unsigned int count = 0;
    for (char* bar = std::strchr(line, '|'); bar; line = bar + 1, bar = std::strchr(line, '|')) {
        if (bar == line) {
            ++skipped;
            continue;
        }
        *bar = '\0';
        TQString* cell = place(cells, count++, line);
        // Text exported from right-to-left spreadsheets carries direction marks as escape texts.
        if (std::memchr(line, '\\', static_cast<size_t>(bar - line))) {
            cell->replace("\\u200F", "");
            cell->replace("\\u200E", "");
        }
    }
    while (cells->count() > count)
        cells->removeLastObject();
    return skipped;
}

TQString* TableLine::place(ObjectArray<TQString>* cells, unsigned int index, const char* text)
{
    TQString* cell = cells->objectAtIndex(index);
    if (cell && cell->retainCount() == 1) {
        *cell = text;
        return cell;
    }
    cell = new TQString(text);
    if (index < cells->count())
        cells->replaceObjectAtIndex(index, cell);
    else
        cells->addObject(cell);
    cell->release();
    return cell;
}
