// The commands of the datafile tool, on arguments and output streams so they run in tests too.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class DataFileTool {
public:
    //   name LOGICAL                    prints the data-file name "common/config/<digest>"
    //   encipher [--key K] IN OUT       enciphers IN into OUT
    //   decipher [--key K] IN OUT       deciphers IN into OUT; writes nothing when IN does not decipher
    // The key defaults to the build's (DATA_FILE_KEY in the environment overrides it); it is never
    // printed. Answers the exit status: 0 done, 1 failed, 2 wrong usage.
    static int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

    // The optional "--key K" at arguments[next], shared by the tools that write data files: key becomes K
    // (else the build's key) and next moves past it. Answers 0, or 2 after telling err, as `tool`, that K
    // is not three decimal digits.
    static int takeKeyOption(const std::vector<std::string>& arguments, size_t& next, std::string& key,
                             std::ostream& err, const char* tool);

private:
    static int convert(bool encipher, const std::vector<std::string>& arguments, std::ostream& err);
};
