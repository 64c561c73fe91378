// The datafile command: digest names and the cipher of data files, with the library's own code.
#include "DataFileTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return DataFileTool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
