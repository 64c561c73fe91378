// A python3 helper script run as a child process, talked to by lines: commands on its standard input, its
// reports on its standard output.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Every wait is bounded: a child that does not answer in time gives an empty line, never a hang.
class PythonChild {
public:
    // Starts the script (a path below the source tree) with the arguments; running() tells whether it started.
    PythonChild(const std::string& sourceDir, const std::string& script, const std::vector<std::string>& arguments);
    // Sends "quit", closes its input and waits for it a bounded time, then kills it.
    ~PythonChild();
    PythonChild(const PythonChild&) = delete;
    PythonChild& operator=(const PythonChild&) = delete;

    bool running() const { return m_pid > 0; }
    // The next line the child writes, without its line end, or "" on timeout or when the child has ended.
    std::string nextLine(int timeoutMs = 5000);
    void command(const std::string& line);
    // Sends the command and answers whether the next line is the expected answer.
    bool commandAcknowledged(const std::string& line, const std::string& answer);
    // Reads the first line and answers the port of a first line "port N", or 0.
    unsigned short readPort(int timeoutMs = 10000);

private:
    pid_t m_pid = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_pending;
};
