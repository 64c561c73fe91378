// Design-table data files for the store's tests: every table of the catalogue, enciphered with the build's key.
#pragma once

#include <map>
#include <string>
#include <vector>

class TempResourceRoots;

// One line of the table in the files' form ("c0|c1|...|\n") with every cell up to the last one its record
// reads: the key column(s) give the key, other cells hold small numbers.
std::string tableRow(unsigned int table, int key);

// Writes the plaintext as the installed data file of the table.
void writeTableFile(const TempResourceRoots& roots, unsigned int table, const std::string& plaintext);

// Writes all 91 tables: the given plaintext for a table in the map, else two rows with the keys 1 and 2.
void writeTableSet(const TempResourceRoots& roots, const std::map<unsigned int, std::string>& plaintexts = {});

// Puts one record of the table, read from the cells (cell 0 first), straight into the store under its key, as a
// loaded file would: for tests that need a few records and no files.
void putTableRecord(unsigned int table, const std::vector<std::string>& cells);
// The same, the record also listed after the table's earlier ones, for readers that walk a table in file order.
void appendTableRecord(unsigned int table, const std::vector<std::string>& cells);
// A pets_template record put into the store: the template id, its look-face group, star and icon, the rest 0.
void putPetRecord(int id, const std::string& group, int star = 0, int icon = 0);
