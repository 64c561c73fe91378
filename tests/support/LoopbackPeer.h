// A stand-in game server in a python3 child process, for tests of the server link over real TCP.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Every wait is bounded: a peer that does not answer in time gives an empty line, never a hang.
class LoopbackPeer {
public:
    // Starts the peer script below the source tree and waits for its port (0 when it did not start).
    explicit LoopbackPeer(const std::string& sourceDir);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    unsigned short port() const { return m_port; }

    // The next event line the peer reports ("accepted", "frame 0600...", "eof", ...), or "" on timeout.
    std::string nextLine(int timeoutMs = 5000);
    // Sends the bytes to the connected client, at once or one at a time; true once they are written.
    bool send(const std::vector<unsigned char>& bytes);
    bool trickle(const std::vector<unsigned char>& bytes);
    // Closes the peer's end of the link; true once it is closed.
    bool closeClient();

    static std::string hex(const std::vector<unsigned char>& bytes);

private:
    void command(const std::string& line);
    bool commandAcknowledged(const std::string& line, const std::string& answer);

    pid_t m_pid = -1;
    int m_toPeer = -1;
    int m_fromPeer = -1;
    std::string m_pending;
    unsigned short m_port = 0;
};
