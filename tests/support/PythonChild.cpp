// Starting, commanding and stopping a python3 helper process.
#include "PythonChild.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a python3 script with one pipe to its standard input and one from its standard output. When
// a pipe or the spawn fails, m_pid stays -1 and the later calls give empty or zero answers.
// command() writes whole lines, and nextLine() hands out one line at a time from m_pending, which
// keeps whatever was read beyond it. Answers carry no mark of their command, so they must be read
// in the order the script writes them.
extern char** environ;

PythonChild::PythonChild(const std::string& sourceDir, const std::string& script,
                         const std::vector<std::string>& arguments)
{
    // A child that died must fail the test's commands, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    // O_CLOEXEC keeps these ends out of other spawned programs; the copies made by adddup2 lack
    // the flag and stay open in the child.
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> words = {"python3", sourceDir + "/" + script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers refer into words, which must not change from here until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. If it kept the write end of fromChild, a read would never
    // see the end of the output.
    close(toChild[0]);
    close(fromChild[1]);
    m_toChild = toChild[1];
    m_fromChild = fromChild[0];
}

PythonChild::~PythonChild()
{
    if (m_toChild >= 0) {
        command("quit");
        close(m_toChild);
    }
    if (m_pid > 0) {
        // Checks every 10 ms for up to 5 seconds. Each way out of the loop after a successful wait
        // has also reaped the child, so no zombie is left.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            usleep(10000);
        }
    }
    // Closed last, so the child can still write its final output while it quits.
    if (m_fromChild >= 0)
        close(m_fromChild);
}

std::string PythonChild::nextLine(int timeoutMs)
{
    // One deadline covers the whole call; partial output does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered lines come first, even with a timeout of 0. After a read of "ok\nport 5\n" this
        // call gives "ok" and the next gives "port 5" without touching the pipe.
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (m_fromChild < 0 || left.count() <= 0)
            return "";
        pollfd fd{m_fromChild, POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return "";
        char buffer[4096];
        const ssize_t count = read(m_fromChild, buffer, sizeof buffer);
        // On end of file or an error, an unfinished line stays in m_pending and is not returned.
        if (count <= 0)
            return "";
        m_pending.append(buffer, static_cast<std::size_t>(count));
    }
}

void PythonChild::command(const std::string& line)
{
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (m_toChild >= 0 && done < text.size()) {
        // A pipe may take only part of the text, so the loop goes on from the bytes already
        // written.
        const ssize_t written = write(m_toChild, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

bool PythonChild::commandAcknowledged(const std::string& line, const std::string& answer)
{
    command(line);
    // Compares just the next line, so an earlier unread line would be taken for the answer.
    return nextLine() == answer;
}

unsigned short PythonChild::readPort(int timeoutMs)
{
    if (!running())
        return 0;
    const std::string first = nextLine(timeoutMs);
    unsigned int port = 0;
    // "port 8080" gives 8080, while "port 0" and "port 70000" give 0. The line is used up either
    // way.
    if (std::sscanf(first.c_str(), "port %u", &port) == 1 && port > 0 && port <= 0xFFFF)
        return static_cast<unsigned short>(port);
    return 0;
}
