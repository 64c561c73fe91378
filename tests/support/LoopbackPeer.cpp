// Starting, commanding and stopping the loopback peer process.
#include "LoopbackPeer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

LoopbackPeer::LoopbackPeer(const std::string& sourceDir)
{
    // A peer that died must fail the test's commands, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    int toPeer[2];
    int fromPeer[2];
    if (pipe2(toPeer, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromPeer, O_CLOEXEC) != 0) {
        close(toPeer[0]);
        close(toPeer[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
    const std::string script = sourceDir + "/tests/support/loopback_peer.py";
    char python[] = "python3";
    char* argv[] = {python, const_cast<char*>(script.c_str()), nullptr};
    if (posix_spawnp(&m_pid, "python3", &actions, nullptr, argv, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toPeer[0]);
    close(fromPeer[1]);
    m_toPeer = toPeer[1];
    m_fromPeer = fromPeer[0];
    if (m_pid < 0)
        return;
    const std::string first = nextLine(10000);
    unsigned int port = 0;
    if (std::sscanf(first.c_str(), "port %u", &port) == 1 && port > 0 && port <= 0xFFFF)
        m_port = static_cast<unsigned short>(port);
}

LoopbackPeer::~LoopbackPeer()
{
    if (m_toPeer >= 0) {
        command("quit");
        close(m_toPeer);
    }
    if (m_pid > 0) {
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
    if (m_fromPeer >= 0)
        close(m_fromPeer);
}

std::string LoopbackPeer::nextLine(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (m_fromPeer < 0 || left.count() <= 0)
            return "";
        pollfd fd{m_fromPeer, POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return "";
        char buffer[4096];
        const ssize_t count = read(m_fromPeer, buffer, sizeof buffer);
        if (count <= 0)
            return "";
        m_pending.append(buffer, static_cast<std::size_t>(count));
    }
}

void LoopbackPeer::command(const std::string& line)
{
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (m_toPeer >= 0 && done < text.size()) {
        const ssize_t written = write(m_toPeer, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

bool LoopbackPeer::commandAcknowledged(const std::string& line, const std::string& answer)
{
    command(line);
    return nextLine() == answer;
}

bool LoopbackPeer::send(const std::vector<unsigned char>& bytes) { return commandAcknowledged("send " + hex(bytes), "sent"); }

bool LoopbackPeer::trickle(const std::vector<unsigned char>& bytes)
{
    return commandAcknowledged("trickle " + hex(bytes), "sent");
}

bool LoopbackPeer::closeClient() { return commandAcknowledged("close", "closed"); }

std::string LoopbackPeer::hex(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}
