// The report command: battle report files from their readable form and back, with the library's own code.
#include "ReportTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return ReportTool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
