// A stand-in game server in a python3 child process, for tests of the server link over real TCP.
#pragma once

#include "PythonChild.h"

#include <map>
#include <string>
#include <vector>

// Every wait is bounded: a peer that does not answer in time gives an empty line, never a hang.
class LoopbackPeer {
public:
    // Starts the peer script below the source tree and waits for its port (0 when it did not start). With
    // decodeTalks, each frame of command 1004 is followed by a "talk ..." line of its fields, which the peer
    // reads on its own (Python's struct), apart from the client's stream code.
    explicit LoopbackPeer(const std::string& sourceDir, bool decodeTalks = false);

    unsigned short port() const { return m_port; }

    // The next event line the peer reports ("accepted", "frame 0600...", "eof", ...), or "" on timeout.
    std::string nextLine(int timeoutMs = 5000) { return m_child.nextLine(timeoutMs); }
    // Sends the bytes to the connected client, at once or one at a time; true once they are written.
    bool send(const std::vector<unsigned char>& bytes);
    bool trickle(const std::vector<unsigned char>& bytes);
    // Closes the peer's end of the link; true once it is closed.
    bool closeClient();

    static std::string hex(const std::vector<unsigned char>& bytes);
    // The fields of a "talk ..." line, the texts as their bytes ("action" in decimal; "cut" maps to "" when a
    // field was cut short); empty for any other line.
    static std::map<std::string, std::string> talkFields(const std::string& line);

private:
    PythonChild m_child;
    unsigned short m_port = 0;
};
