// Runs a small test program as a child process that may kill itself at a named point, and reports how it ended.
#pragma once

#include <string>
#include <vector>

// The child is started with fork and then exec (never fork alone, so it may start threads or a Java VM of its
// own) in a process group of its own; its standard output and error are collected together. Every wait is
// bounded: a child that outlives the time-out is killed with its group.
class KillTestRunner {
public:
    enum class Ending {
        Exited,        // returned or called exit; see exitCode
        KilledAtPoint, // killed itself at the named kill point
        Signalled,     // ended by some other signal; see signal
        TimedOut,      // still running at the time-out, then killed
        NotStarted,    // could not be started
    };
    struct Options {
        std::vector<std::string> arguments; // after the program name
        std::string killPoint;              // empty: none
        std::string workingDirectory;       // empty: the test's own
        std::vector<std::string> environment; // "NAME=VALUE" added to (or replacing in) the test's own
        int timeoutMs = 60000;
        // Above 0: the child's files cannot grow past this many bytes, as on a full disk (a write past it fails
        // with EFBIG, the signal it would raise ignored).
        unsigned long long fileSizeLimit = 0;
    };
    struct Result {
        Ending ending = Ending::NotStarted;
        int exitCode = -1;
        int signal = 0;
        std::string output;

        bool exitedWith(int code) const { return ending == Ending::Exited && exitCode == code; }
        // How it ended, for failure messages.
        std::string describe() const;
    };

    // The program is a path, or a name looked up on PATH.
    static Result run(const std::string& program, const Options& options);
};
