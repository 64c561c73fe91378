// Cuts one line of a design-table file into the cells that a record reads.
#pragma once

#include "ObjectArray.h"
#include "TQString.h"

#include <vector>

class TableLine {
public:
    // One cell, cut in place: its text (NUL-terminated, inside the line) and its length in bytes.
    struct Piece {
        char* text;
        unsigned int length;
    };

    // Makes pieces hold the cells of the line (length bytes, a NUL after them), in line order, and answers how many empty
    // pieces it skipped. A leading UTF-8 byte-order mark is dropped; each run of bytes that ends at a '|'
    // is a piece, an empty piece is skipped (the cells after it move one place left), and the bytes after
    // the last '|' (a carriage return too) are no cell. In every cell the literal texts "\u200F" and then
    // "\u200E" are removed, each in one pass from left to right. The line is cut in place.
    static unsigned int cutPieces(char* line, size_t length, std::vector<Piece>* pieces);

    // The same cells of a NUL-terminated line as strings in cells. A string already in cells that nobody else holds takes the next
    // cell's text, so a reader that hands one array from line to line makes new strings only for the cells
    // its records kept.
    static unsigned int cutCells(char* line, ObjectArray<TQString>* cells);

private:
    // Puts the text into cells at index, in the string there when only the array holds it.
    static TQString* place(ObjectArray<TQString>* cells, unsigned int index, const Piece& piece);
    // Removes each occurrence of the text found from left to right in the piece's original bytes.
    static void removeAll(Piece* piece, const char* text);
};
