// The readable text form of a design table and its conversion into the plaintext the store reads.
#pragma once

#include "TableCatalogue.h"

#include <string>

// The readable form: one row a line, cells separated by '|', spaces and tabs around a cell dropped, a
// last '|' optional. Empty lines and lines whose first visible character is '#' are left out (in the
// plaintext an empty line would end the table). A byte-order mark at the start and carriage returns at
// line ends are dropped.
//
// A row is refused, naming its line, when a cell is empty (the store would skip it and shift the cells
// after it), when it has fewer cells than the record reads, when a number column holds no number, or
// when its plaintext line would pass the store's 4096-byte line limit. A text without rows is refused.
class TableText {
public:
    // The plaintext: each row's cells each followed by '|', one line a row ending in "\n". False, with
    // the reason in error, when the text is refused.
    static bool toPlaintext(const std::string& readable, const TableCatalogue::Table& table, std::string& plaintext,
                            std::string& error);

private:
    // Empty when the cell suits the column, else the reason.
    static std::string checkCell(const TableCatalogue::Column& column, const std::string& cell);
};
