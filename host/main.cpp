// The desktop host: starts a Java VM, has the activity stand-in load the built library as a phone would, calls
// nativeInit through the renderer stand-in, and then drives that one loaded copy through its C interface (HostRun):
// frames at 1/60 s while its animation runs (with --realtime, 60 a second of wall time), the steps given on the
// command line, a stay in the background, the screenshots. It logs the calls into the Java stand-ins and prints a
// summary. It links none of the library's code.
#include "HostOptions.h"
#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {
// Every line, the host's and the loaded copy's, goes to standard error, and with --log also to the file.
std::ofstream s_logFile;

void writeLine(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    if (s_logFile.is_open()) {
        s_logFile << line << '\n';
        s_logFile.flush();
    }
}
} // namespace

int main(int argc, char** argv)
{
    HostOptions options;
    if (!options.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n%s\n", options.error().c_str(), HostOptions::usage(argv[0]).c_str());
        return 2;
    }
    if (!options.logFile().empty()) {
        s_logFile.open(options.logFile(), std::ios::app);
        if (!s_logFile)
            std::fprintf(stderr, "host: cannot open the log file %s\n", options.logFile().c_str());
    }
    // Line by line also into a pipe (the scripts print to standard output), so whoever watches the run sees each
    // line when it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    HostRun run(options, &writeLine);
    if (!run.start())
        return 1;
    while (run.frame()) {
    }
    return run.finish();
}
