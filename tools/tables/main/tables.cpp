// The tables command: readable design tables into their enciphered data files, with the library's own code.
#include "TablesTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return TablesTool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
