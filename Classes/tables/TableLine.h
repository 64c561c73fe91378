// Cuts one line of a design-table file into the cells that a record reads.
#pragma once

#include "ObjectArray.h"
#include "TQString.h"

class TableLine {
public:
    // Makes cells hold the cells of the NUL-terminated line, in line order, and answers how many empty
    // pieces it skipped. A leading UTF-8 byte-order mark is dropped; each run of bytes that ends at a '|'
    // is a piece, an empty piece is skipped (the cells after it move one place left), and the bytes after
    // the last '|' (a carriage return too) are no cell. In every cell the literal texts "\u200F" and then
    // "\u200E" are removed. The line is cut in place.
    //
    // A string already in cells that nobody else holds takes the next cell's text, so a reader that hands
    // one array from line to line makes new strings only for the cells its records kept.
    static unsigned int cutCells(char* line, ObjectArray<TQString>* cells);

private:
    // Puts the text into cells at index, in the string there when only the array holds it.
    static TQString* place(ObjectArray<TQString>* cells, unsigned int index, const char* text);
};
