// The commands of the report tool, on arguments and output streams so they run in tests too.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class ReportTool {
public:
    //   build IN OUT   the readable text IN becomes the report file OUT
    //   body IN OUT    the single message line of IN becomes OUT as its command and body, without the length
    //   text IN OUT    the report file IN becomes its readable text OUT
    // A line that does not parse, a value out of its type's range, a field too long for its count or an
    // input that cannot be read fails with a message naming the file (and the line) and writes nothing.
    // Answers the exit status: 0 done, 1 failed, 2 wrong usage.
    static int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
};
