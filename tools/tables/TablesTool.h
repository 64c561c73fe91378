// The commands of the tables tool, on arguments and output streams so they run in tests too.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class TablesTool {
public:
    //   build [--key K] ROOT TABLE...   each TABLE, a readable table file named by the logical name of a
    //                                   design table ("pets_template.txt"), becomes its enciphered data file
    //                                   ROOT/common/config/<digest of the name>
    // The key defaults to the build's (DATA_FILE_KEY in the environment overrides it); it is never
    // printed. Every input is checked before anything is written. Answers the exit status: 0 done,
    // 1 failed, 2 wrong usage.
    static int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

private:
    // The plaintext of one readable table file; false with a message on err.
    static bool convert(const std::string& path, std::string& plaintext, std::string& logicalName, std::ostream& err);
    static bool write(const std::string& root, const std::string& logicalName, const std::string& plaintext,
                      const std::string& key, std::ostream& err);
};
